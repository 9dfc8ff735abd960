#pragma once

#include <QPixmap>
#include <QRandomGenerator>
#include <QWidget>

#include <functional>

class QCloseEvent;
class QLabel;
class QTimer;

namespace vexal::ui {
class FlatProgressBar;
}

namespace vexal::main {

// The program's picture, 314 x 214 pixels: a calm blue gradient, the title "뮤렌 2000" and a
// pair of people on the right. The splash and the information window lay their texts over it
// on the left, below the title.
QPixmap splashPicture();

// The splash window, on screen from the very start until the DBZ file has been counted.
//
// No border, always on top, centred on the desktop, filled by the picture with credit lines
// and a white bar. Every 100 ms it trembles by 3 pixels in a random direction (the moves are
// not undone, so it wanders a little) and the bar moves one step. Every second it closes
// itself once `storeChecked` says the store has been counted; until then no close request is
// accepted. It deletes itself when it closes.
class SplashWindow : public QWidget {
    Q_OBJECT

public:
    // `storeChecked` tells whether the main window has counted the store; the program passes
    // a function that returns false while there is no main window yet.
    explicit SplashWindow(std::function<bool()> storeChecked, QWidget *parent = nullptr);
    ~SplashWindow() override;

    // Shows the window and paints it at once, without waiting for the event loop.
    void showAndPaint();

    // The close timer (every second) and the animation timer (every 100 ms). Public so that a
    // test can tick by hand.
    void tick();
    void animate();

    // The direction of the last tremble: 1 right, 2 left, 3 down, 4 up; 0 before the first.
    int lastDirection() const { return m_direction; }
    int progressValue() const;
    // Makes the trembles repeatable.
    void seed(quint32 value) { m_random.seed(value); }

    QTimer *closeTimer() const { return m_timer; }
    QTimer *animationTimer() const { return m_animationTimer; }

protected:
    void closeEvent(QCloseEvent *event) override; // FormCloseQuery

private:
    bool storeIsChecked() const { return m_storeChecked && m_storeChecked(); }

    std::function<bool()> m_storeChecked;
    QRandomGenerator m_random;
    int m_direction = 0;
    QLabel *m_picture = nullptr;
    ui::FlatProgressBar *m_bar = nullptr;
    QTimer *m_timer = nullptr;
    QTimer *m_animationTimer = nullptr;
};

} // namespace vexal::main
