#include "ui/FlatMemo.h"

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

FlatMemo::FlatMemo(QWidget *parent) : QPlainTextEdit(parent)
{
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(1);
    flatColorsChanged();
}

void FlatMemo::setMaxLength(int maxLength)
{
    m_maxLength = qMax(0, maxLength);
}

int FlatMemo::room() const
{
    if (m_maxLength <= 0)
        return INT_MAX;
    const QTextCursor cursor = textCursor();
    const int selected = cursor.selectionEnd() - cursor.selectionStart();
    const int length = document()->characterCount() - 1; // without the closing separator
    return qMax(0, m_maxLength - (length - selected));
}

void FlatMemo::keyPressEvent(QKeyEvent *event)
{
    if (m_maxLength > 0) {
        const QString text = event->text();
        const bool newLine = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
        const bool typed = !text.isEmpty() && (text.at(0).isPrint() || text.at(0) == QLatin1Char('\t'))
            && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
        if ((newLine || typed) && room() < qMax(1, int(text.size()))) {
            event->accept();
            return;
        }
    }
    QPlainTextEdit::keyPressEvent(event);
}

void FlatMemo::inputMethodEvent(QInputMethodEvent *event)
{
    const int space = room();
    if (event->commitString().size() > space) {
        QInputMethodEvent cut(event->preeditString(), event->attributes());
        cut.setCommitString(event->commitString().left(space), event->replacementStart(),
                            event->replacementLength());
        QPlainTextEdit::inputMethodEvent(&cut);
        return;
    }
    QPlainTextEdit::inputMethodEvent(event);
}

void FlatMemo::insertFromMimeData(const QMimeData *source)
{
    if (m_maxLength > 0 && source->hasText()) {
        const QString text = source->text().left(room());
        if (!text.isEmpty())
            textCursor().insertText(text);
        ensureCursorVisible();
        return;
    }
    QPlainTextEdit::insertFromMimeData(source);
}

bool FlatMemo::event(QEvent *event)
{
    const bool result = QPlainTextEdit::event(event);
    switch (event->type()) {
    case QEvent::Paint:
        // The frame (this widget's own paint; the text is the viewport's).
        paintFlatBorder(this, colorBorder());
        break;
    case QEvent::PaletteChange:
        setFlatBase(this, colorFlat());
        break;
    default:
        break;
    }
    return result;
}

void FlatMemo::flatColorsChanged()
{
    setFlatBase(this, colorFlat());
    update();
}

} // namespace vexal::ui
