#pragma once

#include "ui/FlatColors.h"

#include <QComboBox>

namespace vexal::ui {

class FlatComboBox : public QComboBox, public FlatColors {
    Q_OBJECT
public:
    explicit FlatComboBox(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
    void flatColorsChanged() override;
};

} // namespace vexal::ui
