#pragma once

#include "io/Pump.h"

#include <QDialog>

class QCloseEvent;
class QHideEvent;
class QPixmap;
class QShowEvent;
class QTimer;

namespace vexal::ui {

class FlatProgressBar;

// The common shape of the program's progress windows (loading, deleting, sorting).
//
// A dialog frame without title-bar buttons, modal and kept above its parent window (not above
// other programs), centred on it. A message box shown meanwhile comes up in front of it
// (MessageBox::ownerFor). The
// work starts once, right after the window has been shown and painted, and runs inside the
// window: doWork() calls pump() in its long loops so that the window repaints and its timer
// ticks. Every 100 ms the timer moves the bar by one step of 10 and starts it again from 0 at
// the top; the bar shows activity, not progress. Until doWork() has returned the window
// cannot be closed (close box, Alt+F4, Esc all refused); the first tick after that calls
// emits workFinished() and closes the window.
//
// A derived window lays out its picture and texts and puts progressBar() where it belongs.
class ProgressDialog : public QDialog {
    Q_OBJECT

public:
    explicit ProgressDialog(QWidget *parent = nullptr);
    ~ProgressDialog() override;

    // doWork() has returned (normally or by an exception).
    bool done() const { return m_done; }
    // doWork() has been started.
    bool started() const { return m_started; }
    // workFinished() has been emitted.
    bool finished() const { return m_finished; }
    // The bar's position, 0 to 90.
    int progressValue() const;

    // The timer handler; public so that a test can tick by hand.
    void tick();

protected:
    // The work itself. Long loops call pump() between steps.
    virtual void doWork() = 0;

    // Lays the window out as every progress window looks: the picture beside the text, the bar
    // below them.
    void setContents(const QPixmap &picture, const QString &text);

    // Serves pending events, at most every 20 ms.
    io::Pump &pump() { return m_pump; }
    FlatProgressBar *progressBar() const { return m_bar; }
    QTimer *timer() const { return m_timer; }

    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    // Gives the keyboard back to the dialog or window below, as the program's dialogs do.
    void hideEvent(QHideEvent *event) override;

signals:
    // At the first tick after doWork() returned, just before the window closes: the opener
    // shows what the work changed.
    void workFinished();

public slots:
    // Ending the dialog (Esc, the close box, accept or reject) is refused until the work has
    // returned.
    void done(int result) override;

private:
    void startWork();

    FlatProgressBar *m_bar = nullptr;
    QTimer *m_timer = nullptr;
    io::Pump m_pump;
    bool m_started = false;
    bool m_done = false;
    bool m_finished = false;
};

} // namespace vexal::ui
