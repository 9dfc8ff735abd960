/*
 * Modal window that carries out DoWork() once and lets a timer show activity beside it.
 * showEvent() queues FormActivate() the first time only; events served during the work let
 * Timer1Timer() move the bar, and once m_done is set its next call stops the timer, runs
 * FinishWork() and closes the form. Until m_done is set, closeEvent() and done() both refuse.
 */
#include "ui/TProgressForm.h"

#include "ui/Accessible.h"
#include "ui/FlatControls.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QShowEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QTimer>
#include <QVBoxLayout>

namespace vexal::ui {

TProgressForm::TProgressForm(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                          | Qt::WindowStaysOnTopHint),
      m_pump([] { QCoreApplication::processEvents(); })
{
    setModal(true);

    FlatProgressBar1 = new TFlatProgressBar(this);
    FlatProgressBar1->setObjectName(QStringLiteral("FlatProgressBar1"));
    FlatProgressBar1->setRange(0, 100);
    FlatProgressBar1->setStep(10);
    FlatProgressBar1->setValue(0);
    setAccessibleLabel(FlatProgressBar1, QStringLiteral("작업 진행 표시"));

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(100);
    connect(Timer1, &QTimer::timeout, this, &TProgressForm::Timer1Timer);
    Timer1->start();
}

TProgressForm::~TProgressForm() = default;

void TProgressForm::setContents(const QPixmap &picture, const QString &text)
{
    auto *image = new QLabel(this);
    image->setObjectName(QStringLiteral("Image1"));
    image->setPixmap(picture);
    // The size is in logical pixels: a picture 96 pixels wide with a device pixel ratio of 2 takes
    // 48.
    image->setFixedSize(picture.deviceIndependentSize().toSize());
    setAccessibleLabel(image, windowTitle());

    auto *label = new QLabel(text, this);
    label->setObjectName(QStringLiteral("Label1"));
    setAccessibleLabel(label, text);

    FlatProgressBar1->setFixedHeight(16);

    auto *top = new QHBoxLayout;
    top->setSpacing(14);
    top->addWidget(image);
    top->addWidget(label, 1);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 12, 14, 12);
    layout->setSpacing(10);
    layout->addLayout(top);
    layout->addWidget(FlatProgressBar1);
    setFixedSize(320, 124);
}

int TProgressForm::progressValue() const
{
    return FlatProgressBar1->value();
}

void TProgressForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_started)
        return;
    // Set before the call is queued, so hiding and showing the form again cannot start DoWork()
    // twice.
    m_started = true;
    // Start from the event loop, so that the window is on screen and painted before the work
    // takes over; the context object cancels the call if the window goes away first.
    QTimer::singleShot(0, this, &TProgressForm::FormActivate);
}

void TProgressForm::FormActivate()
{
    // Serves what is already pending, such as the first paint, before DoWork() occupies the
    // thread.
    QCoreApplication::processEvents();
    try {
        DoWork();
    } catch (...) {
        // The error goes on to whoever reports it; the window must still be able to close.
        m_done = true;
        // m_done is set by now, so the next tick finishes as after success, FinishWork() included.
        throw;
    }
    m_done = true;
}

void TProgressForm::Timer1Timer()
{
    FlatProgressBar1->StepIt();
    // With a step of 10, 90 goes to 100 and at once back to 0, so a full bar is not left standing.
    if (FlatProgressBar1->value() >= FlatProgressBar1->maximum())
        FlatProgressBar1->setValue(FlatProgressBar1->minimum());
    if (!m_done || m_finished)
        return;
    // Set ahead of FinishWork(), so that a tick arriving while it runs returns early instead of
    // finishing twice.
    m_finished = true;
    Timer1->stop();
    try {
        FinishWork();
    } catch (...) {
        close();
        throw;
    }
    close();
}

void TProgressForm::closeEvent(QCloseEvent *event)
{
    if (!m_done) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void TProgressForm::done(int result)
{
    if (!m_done)
        return;
    QDialog::done(result);
}

} // namespace vexal::ui
