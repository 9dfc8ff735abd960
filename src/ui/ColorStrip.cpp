#include "ui/ColorStrip.h"

#include <QEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLocale>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QTextCursor>
#include <QTextDocument>

#include <climits>

namespace vexal::ui {

ColorStrip::ColorStrip(QWidget *parent) : QWidget(parent)
{ }

void ColorStrip::setBrushColorValue(quint32 value)
{
    m_brush = value;
    update();
}

void ColorStrip::setPenColorValue(quint32 value)
{
    m_pen = value;
    update();
}

void ColorStrip::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), themeColor(m_brush));
    const QColor pen = themeColor(m_pen);
    if (pen.alpha() != 0) {
        painter.setPen(QPen(pen, 1));
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

} // namespace vexal::ui
