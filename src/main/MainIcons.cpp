#include "main/MainIcons.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QStyle>

namespace vexal::main {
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
        p.drawPolyline(QPolygonF({QPointF(s * 0.62, s * 0.2), QPointF(s * 0.32, s * 0.5), QPointF(s * 0.62, s * 0.8)}));
        break;
    case ToolIcon::Next:
    case ToolIcon::Go:
        p.drawPolyline(QPolygonF({QPointF(s * 0.38, s * 0.2), QPointF(s * 0.68, s * 0.5), QPointF(s * 0.38, s * 0.8)}));
        break;
    case ToolIcon::Sort:
        p.drawLine(QPointF(s * 0.3, s * 0.2), QPointF(s * 0.3, s * 0.8));
        p.drawPolyline(QPolygonF({QPointF(s * 0.15, s * 0.65), QPointF(s * 0.3, s * 0.82), QPointF(s * 0.45, s * 0.65)}));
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
    case ToolIcon::Refresh: return standard(QStyle::SP_BrowserReload);
    case ToolIcon::Print: return standard(QStyle::SP_FileDialogDetailedView);
    case ToolIcon::Find: return standard(QStyle::SP_FileDialogContentsView);
    case ToolIcon::Setup: return standard(QStyle::SP_FileDialogInfoView);
    case ToolIcon::Exit: return standard(QStyle::SP_DialogCloseButton);
    default: break;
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

} // namespace vexal::main
