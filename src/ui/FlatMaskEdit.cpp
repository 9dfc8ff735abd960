#include "ui/FlatMaskEdit.h"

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

FlatMaskEdit::FlatMaskEdit(QWidget *parent) : FlatEdit(parent)
{
    connect(this, &QLineEdit::textEdited, this, &FlatMaskEdit::dropHeldText);
}

void FlatMaskEdit::dropHeldText()
{
    m_holding = false;
    m_heldText.clear();
}

void FlatMaskEdit::setEditMask(const QString &mask)
{
    dropHeldText();
    m_mask = EditMask::parse(mask);
    setInputMask(m_mask.inputMask());
    if (!m_mask.isEmpty())
        QLineEdit::setText(m_mask.displayFromText(QString()));
}

QString FlatMaskEdit::text() const
{
    if (m_holding)
        return m_heldText;
    if (m_mask.isEmpty())
        return QLineEdit::text();
    return m_mask.textFromDisplay(displayText());
}

void FlatMaskEdit::setText(const QString &text)
{
    dropHeldText();
    if (m_mask.isEmpty()) {
        QLineEdit::setText(text);
        return;
    }
    QLineEdit::setText(m_mask.displayFromText(text));
    if (m_mask.textFromDisplay(displayText()) != text) {
        m_heldText = text;
        m_holding = true;
    }
}

} // namespace vexal::ui
