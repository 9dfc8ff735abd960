// The program's icon: every pixel size shows the same picture, and the scalable picture
// describes exactly what the pixel images show.
#include "AppIcon.h"

#include <QPainter>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <cmath>

#include <gtest/gtest.h>

using vexal::icon::appIconSvg;
using vexal::icon::kCanvas;
using vexal::icon::renderAppIcon;

namespace {

double opaqueShare(const QImage &image)
{
    int opaque = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            opaque += qAlpha(image.pixel(x, y)) > 128;
    return double(opaque) / (image.width() * image.height());
}

// The path data the icon writes: M, L, C and Z with absolute coordinates.
QPainterPath parsePath(const QString &d)
{
    QPainterPath path;
    static const QRegularExpression token(QStringLiteral("([MLCZ])|(-?[0-9.]+)"));
    QChar command;
    QVector<qreal> numbers;
    auto flush = [&] {
        if (command == u'M' && numbers.size() == 2)
            path.moveTo(numbers[0], numbers[1]);
        else if (command == u'L' && numbers.size() == 2)
            path.lineTo(numbers[0], numbers[1]);
        else if (command == u'C' && numbers.size() == 6)
            path.cubicTo(numbers[0], numbers[1], numbers[2], numbers[3], numbers[4], numbers[5]);
        else if (command == u'Z')
            path.closeSubpath();
        else if (!command.isNull())
            ADD_FAILURE() << "bad path command " << command.toLatin1() << " with " << numbers.size()
                          << " numbers";
        numbers.clear();
    };
    for (auto it = token.globalMatch(d); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (m.capturedLength(1)) {
            flush();
            command = m.captured(1).at(0);
        } else {
            numbers.append(m.captured(2).toDouble());
        }
    }
    flush();
    return path;
}

// Paints the SVG document the icon writes (only what it writes: paths with fill and stroke).
QImage paintSvg(const QByteArray &svg, int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QXmlStreamReader xml(svg);
    while (xml.readNextStartElement()) {
        if (xml.name() == u"svg") {
            EXPECT_EQ(xml.attributes().value(QStringLiteral("viewBox")), QStringLiteral("0 0 256 256"));
            p.scale(qreal(size) / kCanvas, qreal(size) / kCanvas);
            continue;
        }
        EXPECT_EQ(xml.name(), QStringLiteral("path"));
        const QXmlStreamAttributes a = xml.attributes();
        const QString stroke = a.value(QStringLiteral("stroke")).toString();
        if (stroke.isEmpty())
            p.setPen(Qt::NoPen);
        else
            p.setPen(QPen(QColor(stroke), a.value(QStringLiteral("stroke-width")).toDouble(), Qt::SolidLine,
                          Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(QColor(a.value(QStringLiteral("fill")).toString()));
        p.drawPath(parsePath(a.value(QStringLiteral("d")).toString()));
        xml.skipCurrentElement();
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    p.end();
    return image.convertToFormat(QImage::Format_ARGB32);
}

} // namespace

TEST(AppIcon, EverySizeShowsTheWholePictureOnATransparentGround)
{
    const double reference = opaqueShare(renderAppIcon(256));
    EXPECT_GT(reference, 0.5);
    EXPECT_LT(reference, 0.9);
    for (int size : {16, 32, 48, 64, 128, 256}) {
        SCOPED_TRACE(size);
        const QImage image = renderAppIcon(size);
        ASSERT_EQ(image.size(), QSize(size, size));
        EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);
        EXPECT_EQ(qAlpha(image.pixel(size - 1, size - 1)), 0);
        EXPECT_EQ(qAlpha(image.pixel(size / 2, size / 2)), 255);
        EXPECT_NEAR(opaqueShare(image), reference, 0.08);
    }
}

TEST(AppIcon, ScalablePictureMatchesThePixelImage)
{
    const QByteArray svg = appIconSvg();
    ASSERT_TRUE(svg.startsWith("<?xml"));
    for (int size : {48, 256}) {
        SCOPED_TRACE(size);
        const QImage drawn = renderAppIcon(size);
        const QImage fromSvg = paintSvg(svg, size);
        int differing = 0;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                const QRgb a = drawn.pixel(x, y);
                const QRgb b = fromSvg.pixel(x, y);
                if (std::abs(qRed(a) - qRed(b)) > 24 || std::abs(qGreen(a) - qGreen(b)) > 24
                    || std::abs(qBlue(a) - qBlue(b)) > 24 || std::abs(qAlpha(a) - qAlpha(b)) > 24)
                    ++differing;
            }
        EXPECT_LT(differing, size * size / 200) << differing << " pixels differ";
    }
}
