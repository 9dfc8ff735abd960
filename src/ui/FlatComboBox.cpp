#include "ui/FlatComboBox.h"

#include "ui/Accessible.h"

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

FlatComboBox::FlatComboBox(QWidget *parent) : QComboBox(parent)
{
    useReadableControls();
}

void FlatComboBox::paintEvent(QPaintEvent *event)
{
    QComboBox::paintEvent(event);
    paintFlatBorder(this, colorBorder());
}

void FlatComboBox::flatColorsChanged()
{
    update();
}

} // namespace vexal::ui
