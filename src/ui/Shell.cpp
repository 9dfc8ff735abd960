/*
 * Opens URLs through g_opener when one is set, else through the desktop; existing files go the
 * same way as file URLs.
 */
#include "ui/Shell.h"

#include <QDesktopServices>
#include <QFileInfo>

namespace vexal::ui {
namespace {
std::function<void(const QUrl &)> g_opener;
}

void Shell::openUrl(const QUrl &url)
{
    if (!url.isValid())
        return;
    if (g_opener)
        g_opener(url);
    else
        QDesktopServices::openUrl(url);
}

void Shell::openFile(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return;
    openUrl(QUrl::fromLocalFile(info.absoluteFilePath()));
}

void Shell::setOpener(std::function<void(const QUrl &)> opener)
{
    // An empty function brings the desktop back.
    g_opener = std::move(opener);
}

} // namespace vexal::ui
