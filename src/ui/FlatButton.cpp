#include "ui/FlatButton.h"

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

FlatButton::FlatButton(QWidget *parent) : QPushButton(parent)
{ }

FlatButton::FlatButton(const QString &caption, QWidget *parent) : QPushButton(caption, parent)
{ }

FlatButton::FlatButton(const QIcon &glyph, const QString &caption, QWidget *parent)
    : QPushButton(glyph, caption, parent)
{ }

} // namespace vexal::ui
