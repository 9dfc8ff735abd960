#include "ui/FlatCheckBox.h"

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

FlatCheckBox::FlatCheckBox(QWidget *parent) : QCheckBox(parent)
{ }

FlatCheckBox::FlatCheckBox(const QString &caption, QWidget *parent) : QCheckBox(caption, parent)
{ }

} // namespace vexal::ui
