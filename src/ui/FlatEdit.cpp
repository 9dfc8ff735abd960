#include "ui/FlatEdit.h"

#include "ui/Accessible.h"

#include <QEvent>
#include <QFocusEvent>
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

FlatEdit::FlatEdit(QWidget *parent) : QLineEdit(parent)
{
    useReadableControls();
    // The border is ours; the text keeps a little room from it.
    setFrame(false);
    setTextMargins(2, 1, 2, 1);
    flatColorsChanged();
}

void FlatEdit::paintEvent(QPaintEvent *event)
{
    // The face is the palette's Base, which the line edit fills itself.
    QLineEdit::paintEvent(event);
    paintFlatBorder(this, colorBorder());
}

void FlatEdit::mouseReleaseEvent(QMouseEvent *event)
{
    QLineEdit::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
}

void FlatEdit::changeEvent(QEvent *event)
{
    QLineEdit::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        setFlatBase(this, colorFlat());
}

void FlatEdit::flatColorsChanged()
{
    setFlatBase(this, colorFlat());
    update();
}

void FlatEdit::focusInEvent(QFocusEvent *event)
{
    const bool byTab = event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason;
    if (byTab && !m_selectsAllOnTab) {
        // The line edit selects all when reached by Tab; here the text stays as it was.
        QFocusEvent kept(event->type(), Qt::OtherFocusReason);
        QLineEdit::focusInEvent(&kept);
        return;
    }
    QLineEdit::focusInEvent(event);
}

} // namespace vexal::ui
