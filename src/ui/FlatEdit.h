#pragma once

#include "ui/FlatColors.h"

#include <QLineEdit>

namespace vexal::ui {

class FlatEdit : public QLineEdit, public FlatFaceColors {
    Q_OBJECT
public:
    explicit FlatEdit(QWidget *parent = nullptr);

signals:
    // A click with the left button inside the box (read-only boxes too).
    void clicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void flatColorsChanged() override;
};

} // namespace vexal::ui
