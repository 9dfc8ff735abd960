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
{ }

void FlatMaskEdit::setEditMask(const QString &mask)
{
    m_mask = EditMask::parse(mask);
    setInputMask(m_mask.inputMask());
    if (!m_mask.isEmpty())
        QLineEdit::setText(m_mask.displayFromText(QString()));
}

QString FlatMaskEdit::text() const
{
    if (m_mask.isEmpty())
        return QLineEdit::text();
    return m_mask.textFromDisplay(displayText());
}

void FlatMaskEdit::setText(const QString &text)
{
    if (m_mask.isEmpty())
        QLineEdit::setText(text);
    else
        QLineEdit::setText(m_mask.displayFromText(text));
}

} // namespace vexal::ui
