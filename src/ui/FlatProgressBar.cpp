#include "ui/FlatProgressBar.h"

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

FlatProgressBar::FlatProgressBar(QWidget *parent) : QProgressBar(parent)
{
    useReadableControls();
    setRange(0, 100);
    setValue(0);
    setTextVisible(false);
}

void FlatProgressBar::stepIt()
{
    setValue(qBound(minimum(), value() + m_step, maximum()));
}

} // namespace vexal::ui
