#pragma once

#include "ui/FlatColors.h"

#include <QLineEdit>

namespace vexal::ui {

class FlatEdit : public QLineEdit, public FlatFaceColors {
    Q_OBJECT
public:
    explicit FlatEdit(QWidget *parent = nullptr);

    // Whether Tab into the box selects its text, as a line edit does (true until set).
    void setSelectsAllOnTab(bool selects) { m_selectsAllOnTab = selects; }

signals:
    // A click with the left button inside the box (read-only boxes too).
    void clicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void flatColorsChanged() override;
    void focusInEvent(QFocusEvent *event) override;

private:
    bool m_selectsAllOnTab = true;
};

} // namespace vexal::ui
