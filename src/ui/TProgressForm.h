#pragma once

#include "io/Pump.h"

#include <QDialog>

class QCloseEvent;
class QPixmap;
class QShowEvent;
class QTimer;

namespace vexal::ui {

class TFlatProgressBar;

// The common shape of the program's progress windows (loading, deleting, sorting).
//
// A dialog frame without title-bar buttons, always on top, centred on its parent window. The
// work starts once, right after the window has been shown and painted, and runs inside the
// window: DoWork() calls pump() in its long loops so that the window repaints and its timer
// ticks. Every 100 ms the timer moves the bar by one step of 10 and starts it again from 0 at
// the top; the bar shows activity, not progress. Until DoWork() has returned the window
// cannot be closed (close box, Alt+F4, Esc all refused); the first tick after that calls
// FinishWork() and closes the window.
//
// A derived window lays out its picture and texts and puts progressBar() where it belongs.
class TProgressForm : public QDialog {
    Q_OBJECT

public:
    explicit TProgressForm(QWidget *parent = nullptr);
    ~TProgressForm() override;

    // DoWork() has returned (normally or by an exception).
    bool done() const { return m_done; }
    // DoWork() has been started.
    bool started() const { return m_started; }
    // FinishWork() has run.
    bool finished() const { return m_finished; }
    // The bar's position, 0 to 90.
    int progressValue() const;

    // The timer handler; public so that a test can tick by hand.
    void Timer1Timer();

protected:
    // The work itself. Long loops call pump() between steps.
    virtual void DoWork() = 0;
    // Runs at the first tick after DoWork() returned, just before the window closes.
    virtual void FinishWork() = 0;

    // Lays the window out as every progress window looks: the picture beside the text, the bar
    // below them.
    void setContents(const QPixmap &picture, const QString &text);

    // Serves pending events, at most every 20 ms.
    io::Pump &pump() { return m_pump; }
    TFlatProgressBar *progressBar() const { return FlatProgressBar1; }
    QTimer *timer() const { return Timer1; }

    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

public slots:
    // Ending the dialog (Esc, the close box, accept or reject) is refused until the work has
    // returned.
    void done(int result) override;

private:
    void FormActivate();

    TFlatProgressBar *FlatProgressBar1 = nullptr;
    QTimer *Timer1 = nullptr;
    io::Pump m_pump;
    bool m_started = false;
    bool m_done = false;
    bool m_finished = false;
};

} // namespace vexal::ui
