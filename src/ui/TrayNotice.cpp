#include "ui/TrayNotice.h"

#include <QSystemTrayIcon>

namespace vexal::ui {
namespace {

TrayNoticeRecorder *recorder = nullptr;

} // namespace

bool TrayNotice::isTrayAvailable()
{
    if (recorder)
        return recorder->m_trayAvailable;
    return QSystemTrayIcon::isSystemTrayAvailable();
}

void TrayNotice::show(QSystemTrayIcon *icon, const TrayMessage &message)
{
    if (recorder) {
        recorder->m_shown.append(message);
        return;
    }
    icon->show();
    icon->showMessage(message.title, message.text, QSystemTrayIcon::Information, kShownFor);
}

TrayNoticeRecorder::TrayNoticeRecorder(bool trayAvailable)
    : m_trayAvailable(trayAvailable), m_previous(recorder)
{
    recorder = this;
}

TrayNoticeRecorder::~TrayNoticeRecorder()
{
    recorder = m_previous;
}

} // namespace vexal::ui
