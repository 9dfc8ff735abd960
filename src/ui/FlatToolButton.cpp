#include "ui/FlatToolButton.h"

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

FlatToolButton::FlatToolButton(QWidget *parent) : QToolButton(parent)
{
    setAutoRaise(true);
    setFocusPolicy(Qt::TabFocus);
    updateLayout();
}

FlatToolButton::FlatToolButton(const QIcon &glyph, const QString &caption, QWidget *parent)
    : FlatToolButton(parent)
{
    setIcon(glyph);
    setText(caption);
    updateLayout();
}

void FlatToolButton::setGlyph(const QIcon &glyph)
{
    setIcon(glyph);
    updateLayout();
}

void FlatToolButton::setCaption(const QString &caption)
{
    setText(caption);
    updateLayout();
}

void FlatToolButton::setGlyphAbove(bool above)
{
    m_glyphAbove = above;
    updateLayout();
}

void FlatToolButton::keyPressEvent(QKeyEvent *event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (enter && modifiers == Qt::NoModifier && !event->isAutoRepeat()) {
        animateClick();
        event->accept();
        return;
    }
    QToolButton::keyPressEvent(event);
}

void FlatToolButton::updateLayout()
{
    if (icon().isNull())
        setToolButtonStyle(Qt::ToolButtonTextOnly);
    else if (text().isEmpty())
        setToolButtonStyle(Qt::ToolButtonIconOnly);
    else
        setToolButtonStyle(m_glyphAbove ? Qt::ToolButtonTextUnderIcon : Qt::ToolButtonTextBesideIcon);
}

} // namespace vexal::ui
