#pragma once

#include "ui/FlatColors.h"

#include <QListWidget>

namespace vexal::ui {

class FlatListBox : public QListWidget, public FlatColors {
    Q_OBJECT
public:
    explicit FlatListBox(QWidget *parent = nullptr);

protected:
    bool event(QEvent *event) override;
    void flatColorsChanged() override;
};

} // namespace vexal::ui
