#include "ui/ProgressDialog.h"

#include "ui/Accessible.h"
#include "ui/FlatControls.h"
#include "ui/ProgramDialog.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QPixmap>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>

namespace vexal::ui {

ProgressDialog::ProgressDialog(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      m_pump([] { QCoreApplication::processEvents(); })
{
    setModal(true);

    m_bar = new FlatProgressBar(this);
    m_bar->setObjectName(QStringLiteral("progressBar"));
    m_bar->setRange(0, 100);
    m_bar->setStep(10);
    m_bar->setValue(0);
    setAccessibleLabel(m_bar, QStringLiteral("작업 진행 표시"));

    m_timer = new QTimer(this);
    m_timer->setObjectName(QStringLiteral("progressTimer"));
    m_timer->setInterval(100);
    connect(m_timer, &QTimer::timeout, this, &ProgressDialog::tick);
    m_timer->start();
}

ProgressDialog::~ProgressDialog() = default;

void ProgressDialog::setContents(const QPixmap &picture, const QString &text)
{
    auto *image = new QLabel(this);
    image->setObjectName(QStringLiteral("picture"));
    image->setPixmap(picture);
    image->setFixedSize(picture.deviceIndependentSize().toSize());
    // The title is read once here, so a derived window sets it before calling setContents().
    setAccessibleLabel(image, windowTitle());

    auto *label = new QLabel(text, this);
    label->setObjectName(QStringLiteral("message"));
    setAccessibleLabel(label, text);

    m_bar->setFixedHeight(16);

    auto *top = new QHBoxLayout;
    top->setSpacing(14);
    top->addWidget(image);
    top->addWidget(label, 1);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 12, 14, 12);
    layout->setSpacing(10);
    layout->addLayout(top);
    layout->addWidget(m_bar);
    setFixedSize(320, 124);
}

int ProgressDialog::progressValue() const
{
    return m_bar->value();
}

void ProgressDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_started)
        return;
    m_started = true;
    // Start from the event loop, so that the window is on screen and painted before the work
    // takes over; the context object cancels the call if the window goes away first.
    QTimer::singleShot(0, this, &ProgressDialog::startWork);
}

void ProgressDialog::startWork()
{
    QCoreApplication::processEvents();
    try {
        doWork();
    } catch (...) {
        // The error goes on to whoever reports it; the window must still be able to close.
        m_done = true;
        throw;
    }
    m_done = true;
}

void ProgressDialog::tick()
{
    m_bar->stepIt();
    if (m_bar->value() >= m_bar->maximum())
        m_bar->setValue(m_bar->minimum());
    if (!m_done || m_finished)
        return;
    // Set before the signal: a slot that runs its own event loop, or a tick called by hand, must
    // not emit it again.
    m_finished = true;
    m_timer->stop();
    try {
        emit workFinished();
    } catch (...) {
        // The timer is stopped by now, so no later timeout would close the window after a slot has
        // thrown.
        close();
        throw;
    }
    close();
}

void ProgressDialog::hideEvent(QHideEvent *event)
{
    QDialog::hideEvent(event);
    returnKeyboard(this, event);
}

void ProgressDialog::closeEvent(QCloseEvent *event)
{
    if (!m_done) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void ProgressDialog::done(int result)
{
    // Esc reaches done() through reject() without a close event first, so refusing in closeEvent()
    // alone would not hold the window open.
    if (!m_done)
        return;
    QDialog::done(result);
}

} // namespace vexal::ui
