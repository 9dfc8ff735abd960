#include "AppIcon.h"

#include <QPainter>

namespace vexal::icon {
namespace {

// The ink and the accent of the person picture in the main window.
const QColor kInk(0x2f, 0x4f, 0x6f);
const QColor kAccent(0x69, 0xcb, 0x7a);
const QColor kPaper(0xfa, 0xf7, 0xee);
const QColor kLine(0xc9, 0xd3, 0xdc);

QPainterPath roundedRect(qreal x, qreal y, qreal w, qreal h, qreal r)
{
    QPainterPath path;
    path.addRoundedRect(QRectF(x, y, w, h), r, r);
    return path;
}

QPainterPath ellipse(qreal cx, qreal cy, qreal r)
{
    QPainterPath path;
    path.addEllipse(QPointF(cx, cy), r, r);
    return path;
}

// A few decimals are plenty at 256 units; trailing zeros are dropped.
QByteArray number(qreal v)
{
    QByteArray text = QByteArray::number(v, 'f', 2);
    while (text.endsWith('0'))
        text.chop(1);
    if (text.endsWith('.'))
        text.chop(1);
    if (text == "-0")
        text = "0";
    return text;
}

QByteArray colorText(const QColor &color)
{
    return color.name(QColor::HexRgb).toLatin1();
}

QByteArray svgPathData(const QPainterPath &path)
{
    QByteArray d;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        switch (e.type) {
        case QPainterPath::MoveToElement:
            d += 'M' + number(e.x) + ',' + number(e.y);
            break;
        case QPainterPath::LineToElement:
            d += 'L' + number(e.x) + ',' + number(e.y);
            break;
        case QPainterPath::CurveToElement: {
            const QPainterPath::Element c2 = path.elementAt(i + 1);
            const QPainterPath::Element end = path.elementAt(i + 2);
            d += 'C' + number(e.x) + ',' + number(e.y) + ' ' + number(c2.x) + ',' + number(c2.y) + ' '
                + number(end.x) + ',' + number(end.y);
            i += 2;
            break;
        }
        case QPainterPath::CurveToDataElement:
            break;
        }
    }
    return d + 'Z';
}

} // namespace

QVector<Shape> appIconShapes()
{
    QVector<Shape> shapes;
    // The cover, its page and three rings on the spine.
    shapes.append({roundedRect(36, 16, 196, 224, 24), kInk, QColor(), 0});
    shapes.append({roundedRect(70, 30, 148, 196, 12), kPaper, QColor(), 0});
    for (qreal y : {52.0, 114.0, 176.0})
        shapes.append({roundedRect(20, y, 40, 28, 10), kAccent, kInk, 8});

    // The person of the main window's picture, set in the upper part of the page: a head and
    // the shoulders, in the same proportions.
    const qreal s = 132;
    const qreal x = 78;
    const qreal y = 38;
    shapes.append({ellipse(x + s * 0.5, y + s * 0.26, s * 0.18), kAccent, kInk, s / 16.0});
    QPainterPath body;
    body.moveTo(x + s * 0.12, y + s * 0.94);
    body.cubicTo(x + s * 0.12, y + s * 0.52, x + s * 0.88, y + s * 0.52, x + s * 0.88, y + s * 0.94);
    body.closeSubpath();
    shapes.append({body, kAccent, kInk, s / 16.0});

    // Two written lines under the person.
    shapes.append({roundedRect(92, 182, 104, 10, 5), kLine, QColor(), 0});
    shapes.append({roundedRect(92, 202, 72, 10, 5), kLine, QColor(), 0});
    return shapes;
}

QImage renderAppIcon(int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(qreal(size) / kCanvas, qreal(size) / kCanvas);
    for (const Shape &shape : appIconShapes()) {
        if (shape.stroke.isValid())
            p.setPen(QPen(shape.stroke, shape.strokeWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        else
            p.setPen(Qt::NoPen);
        p.setBrush(shape.fill);
        p.drawPath(shape.path);
    }
    p.end();
    return image.convertToFormat(QImage::Format_ARGB32);
}

QByteArray appIconSvg()
{
    QByteArray svg =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"256\" height=\"256\" viewBox=\"0 0 256 256\">\n";
    for (const Shape &shape : appIconShapes()) {
        svg += "  <path d=\"" + svgPathData(shape.path) + "\" fill=\"" + colorText(shape.fill) + '"';
        if (shape.stroke.isValid())
            svg += " stroke=\"" + colorText(shape.stroke) + "\" stroke-width=\"" + number(shape.strokeWidth)
                + "\" stroke-linecap=\"round\" stroke-linejoin=\"round\"";
        svg += "/>\n";
    }
    return svg + "</svg>\n";
}

} // namespace vexal::icon
