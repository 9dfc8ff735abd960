#pragma once

#include "ui/FlatColors.h"

#include <QProgressBar>

namespace vexal::ui {

// A progress bar of range 0 to 100 that starts at 0 and moves by `step` (10) at each
// stepIt(). It stops at the maximum; starting over is the caller's business. A screen reader
// sees an animation: the bar shows that work goes on, not how far it is.
class FlatProgressBar : public QProgressBar {
    Q_OBJECT
public:
    explicit FlatProgressBar(QWidget *parent = nullptr);

    int step() const { return m_step; }
    void setStep(int step) { m_step = step; }
    void stepIt();

private:
    int m_step = 10;
};

} // namespace vexal::ui
