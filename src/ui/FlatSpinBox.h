#pragma once

#include "ui/FlatColors.h"

#include <QSpinBox>

namespace vexal::ui {

// A spin box for whole numbers without bounds, step 1. Typing takes digits, signs and the
// decimal separator; a text that is not a whole number counts as 0.
class FlatSpinBox : public QSpinBox, public FlatColors {
    Q_OBJECT
public:
    explicit FlatSpinBox(QWidget *parent = nullptr);

    QValidator::State validate(QString &input, int &pos) const override;
    int valueFromText(const QString &text) const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void flatColorsChanged() override;
};

} // namespace vexal::ui
