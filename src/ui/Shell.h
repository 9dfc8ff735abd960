#pragma once

#include <QString>
#include <QUrl>

#include <functional>

class QWidget;

namespace vexal::ui {

// Hands addresses and files to the desktop (browser, mail program, viewer). When the desktop
// has nothing that opens it (no browser or mail program set up), the user is told what could
// not be opened, in a message over `parent`. Tests install an opener to see what would have
// been opened; it returns whether the desktop opened it.
class Shell {
public:
    static bool openUrl(QWidget *parent, const QUrl &url);
    // A file of the working folder; nothing happens when it does not exist.
    static bool openFile(QWidget *parent, const QString &path);
    static void setOpener(std::function<bool(const QUrl &)> opener);

    // The message for an address the desktop could not open.
    static QString notOpenedText(const QUrl &url);
};

} // namespace vexal::ui
