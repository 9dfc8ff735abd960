#pragma once

#include <QString>
#include <QUrl>

#include <functional>

namespace vexal::ui {

// Hands addresses and files to the desktop (browser, mail program, viewer). Failures are
// silent, as the program expects of the desktop. Tests install an opener to see what would
// have been opened.
class Shell {
public:
    static void openUrl(const QUrl &url);
    // A file of the working folder; nothing happens when it does not exist.
    static void openFile(const QString &path);
    static void setOpener(std::function<void(const QUrl &)> opener);
};

} // namespace vexal::ui
