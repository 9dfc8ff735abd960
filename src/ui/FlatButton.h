#pragma once

#include "ui/FlatColors.h"

#include <QIcon>
#include <QPushButton>

namespace vexal::ui {

// A push button with a caption and, optionally, a picture beside it.
class FlatButton : public QPushButton {
    Q_OBJECT
public:
    explicit FlatButton(QWidget *parent = nullptr);
    explicit FlatButton(const QString &caption, QWidget *parent = nullptr);
    FlatButton(const QIcon &glyph, const QString &caption, QWidget *parent = nullptr);
};

} // namespace vexal::ui
