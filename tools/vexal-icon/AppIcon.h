#pragma once

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QPainterPath>
#include <QVector>

namespace vexal::icon {

// The program's icon: an address book with a person on its page, in the colours of the person
// picture of the main window. It is described once, as outlined shapes on a 256-unit square,
// and both the pixel images and the scalable picture are made from that description.
struct Shape {
    QPainterPath path;
    QColor fill;
    QColor stroke; // no outline when not valid
    qreal strokeWidth = 0;
};

constexpr int kCanvas = 256;

QVector<Shape> appIconShapes();

// The icon as a square image of `size` pixels with a transparent background.
QImage renderAppIcon(int size);

// The icon as an SVG document with a viewBox of the 256-unit square.
QByteArray appIconSvg();

} // namespace vexal::icon
