#include "ui/Icons.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QStyle>
#include <QtMath>

#include <cmath>

namespace vexal::ui {
namespace {

const QColor kInk(0x2f, 0x4f, 0x6f);
const QColor kAccent(0x69, 0xcb, 0x7a);

QPixmap drawPerson(int size)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal s = size;
    p.setPen(QPen(kInk, s / 16.0));
    p.setBrush(kAccent);
    p.drawEllipse(QRectF(s * 0.32, s * 0.08, s * 0.36, s * 0.36));
    QPainterPath body;
    body.moveTo(s * 0.12, s * 0.94);
    body.cubicTo(s * 0.12, s * 0.52, s * 0.88, s * 0.52, s * 0.88, s * 0.94);
    body.closeSubpath();
    p.drawPath(body);
    return pixmap;
}

QPixmap drawGlyph(ToolIcon icon, int size)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal s = size;
    QPen pen(kInk, s / 10.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    switch (icon) {
    case ToolIcon::Add:
        p.drawLine(QPointF(s * 0.5, s * 0.2), QPointF(s * 0.5, s * 0.8));
        p.drawLine(QPointF(s * 0.2, s * 0.5), QPointF(s * 0.8, s * 0.5));
        break;
    case ToolIcon::Edit:
        p.drawLine(QPointF(s * 0.25, s * 0.75), QPointF(s * 0.75, s * 0.25));
        p.drawLine(QPointF(s * 0.2, s * 0.85), QPointF(s * 0.45, s * 0.85));
        break;
    case ToolIcon::Delete:
        p.drawLine(QPointF(s * 0.25, s * 0.25), QPointF(s * 0.75, s * 0.75));
        p.drawLine(QPointF(s * 0.75, s * 0.25), QPointF(s * 0.25, s * 0.75));
        break;
    case ToolIcon::Previous:
        p.drawPolyline(
            QPolygonF({QPointF(s * 0.62, s * 0.2), QPointF(s * 0.32, s * 0.5), QPointF(s * 0.62, s * 0.8)}));
        break;
    case ToolIcon::Next:
    case ToolIcon::Go:
        p.drawPolyline(
            QPolygonF({QPointF(s * 0.38, s * 0.2), QPointF(s * 0.68, s * 0.5), QPointF(s * 0.38, s * 0.8)}));
        break;
    case ToolIcon::Sort:
        p.drawLine(QPointF(s * 0.3, s * 0.2), QPointF(s * 0.3, s * 0.8));
        p.drawPolyline(QPolygonF(
            {QPointF(s * 0.15, s * 0.65), QPointF(s * 0.3, s * 0.82), QPointF(s * 0.45, s * 0.65)}));
        p.drawLine(QPointF(s * 0.58, s * 0.3), QPointF(s * 0.85, s * 0.3));
        p.drawLine(QPointF(s * 0.58, s * 0.5), QPointF(s * 0.78, s * 0.5));
        p.drawLine(QPointF(s * 0.58, s * 0.7), QPointF(s * 0.7, s * 0.7));
        break;
    default:
        break;
    }
    return pixmap;
}

QIcon standard(QStyle::StandardPixmap pixmap)
{
    return QApplication::style()->standardIcon(pixmap);
}

} // namespace

QIcon toolIcon(ToolIcon icon)
{
    switch (icon) {
    case ToolIcon::Refresh:
        return standard(QStyle::SP_BrowserReload);
    case ToolIcon::Print:
        return standard(QStyle::SP_FileDialogDetailedView);
    case ToolIcon::Find:
        return standard(QStyle::SP_FileDialogContentsView);
    case ToolIcon::Setup:
        return standard(QStyle::SP_FileDialogInfoView);
    case ToolIcon::Exit:
        return standard(QStyle::SP_DialogCloseButton);
    default:
        break;
    }
    QIcon result;
    for (int size : {16, 24, 32})
        result.addPixmap(drawGlyph(icon, size));
    return result;
}

QIcon personIcon()
{
    static const QIcon icon = [] {
        QIcon i;
        for (int size : {16, 32, 48})
            i.addPixmap(drawPerson(size));
        return i;
    }();
    return icon;
}

QPixmap loadingPicture(int size)
{
    const qreal dpr = qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
    QPixmap picture(QSize(size, size) * dpr);
    picture.setDevicePixelRatio(dpr);
    picture.fill(Qt::transparent);

    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 64.0, size / 64.0); // drawn on a 64 x 64 grid

    // A stack of records: a cylinder of three bands.
    const qreal left = 8, right = 44, top = 12, bottom = 46, rim = 6;
    QLinearGradient side(left, 0, right, 0);
    side.setColorAt(0.0, QColor(0x2f, 0x5f, 0x94));
    side.setColorAt(0.45, QColor(0x8c, 0xb6, 0xdc));
    side.setColorAt(1.0, QColor(0x2f, 0x5f, 0x94));
    QPainterPath body;
    body.moveTo(left, top);
    body.lineTo(left, bottom);
    body.arcTo(QRectF(left, bottom - rim, right - left, 2 * rim), 180, 180);
    body.lineTo(right, top);
    body.closeSubpath();
    p.setPen(QPen(QColor(0x1f, 0x3f, 0x66), 1));
    p.setBrush(side);
    p.drawPath(body);
    p.setBrush(Qt::NoBrush);
    for (const qreal y : {top + 11.0, top + 22.0})
        p.drawArc(QRectF(left, y - rim, right - left, 2 * rim), 180 * 16, 180 * 16);
    p.setBrush(QColor(0xd4, 0xe6, 0xf6));
    p.drawEllipse(QRectF(left, top - rim, right - left, 2 * rim));

    // A turning arrow on a white disc at the lower right.
    const QPointF centre(45, 45);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 40));
    p.drawEllipse(centre + QPointF(1, 1.5), 15, 15);
    p.setBrush(Qt::white);
    p.drawEllipse(centre, 15, 15);
    const QColor accent(0x2a, 0x9d, 0x8f);
    const qreal radius = 9;
    p.setPen(QPen(accent, 3.2, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRectF(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius), 60 * 16, 270 * 16);
    // The head at the end of the arc (330 degrees, counter-clockwise from three o'clock),
    // pointing along the turn.
    const qreal end = qDegreesToRadians(330.0);
    const QPointF tip(centre.x() + radius * std::cos(end), centre.y() - radius * std::sin(end));
    const QPointF along(-std::sin(end), -std::cos(end)); // screen direction of the turn
    const QPointF across(std::cos(end), -std::sin(end));
    QPolygonF head;
    head << tip + along * 4.5 << tip + across * 4.0 << tip - across * 4.0;
    p.setPen(Qt::NoPen);
    p.setBrush(accent);
    p.drawPolygon(head);
    p.end();
    return picture;
}

} // namespace vexal::ui
