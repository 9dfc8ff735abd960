#pragma once

#include <QList>
#include <QString>

class QSystemTrayIcon;

namespace vexal::ui {

// A notification of the desktop, shown beside the program's tray icon.
struct TrayMessage {
    QString title;
    QString text;
};

// The desktop's notification area: whether there is one, and its notifications. A test replaces
// the desktop with a TrayNoticeRecorder.
class TrayNotice {
public:
    // Whether the desktop has a notification area for tray icons.
    static bool isTrayAvailable();
    // Shows `icon` in the tray, if it is not there yet, and `message` as its notification.
    static void show(QSystemTrayIcon *icon, const TrayMessage &message);
    // How long a notification stays, in milliseconds, where the desktop lets the program say.
    static constexpr int kShownFor = 10000;
};

// For tests: while a TrayNoticeRecorder lives, the desktop has a tray or not as it was told, and
// notifications are recorded in order instead of shown.
class TrayNoticeRecorder {
public:
    explicit TrayNoticeRecorder(bool trayAvailable);
    ~TrayNoticeRecorder();
    TrayNoticeRecorder(const TrayNoticeRecorder &) = delete;
    TrayNoticeRecorder &operator=(const TrayNoticeRecorder &) = delete;

    const QList<TrayMessage> &shown() const { return m_shown; }

private:
    friend class TrayNotice;

    bool m_trayAvailable;
    QList<TrayMessage> m_shown;
    TrayNoticeRecorder *m_previous;
};

} // namespace vexal::ui
