#pragma once

#include "ui/FlatColors.h"

#include <QCheckBox>

namespace vexal::ui {

class FlatCheckBox : public QCheckBox {
    Q_OBJECT
public:
    explicit FlatCheckBox(QWidget *parent = nullptr);
    explicit FlatCheckBox(const QString &caption, QWidget *parent = nullptr);
};

} // namespace vexal::ui
