#include "ui/FlatListBox.h"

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

FlatListBox::FlatListBox(QWidget *parent) : QListWidget(parent)
{
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(1);
}

bool FlatListBox::event(QEvent *event)
{
    const bool result = QListWidget::event(event);
    if (event->type() == QEvent::Paint)
        paintFlatBorder(this, colorBorder());
    return result;
}

void FlatListBox::flatColorsChanged()
{
    update();
}

} // namespace vexal::ui
