#include "ui/Shell.h"

#include "ui/MessageBox.h"

#include <QDesktopServices>
#include <QFileInfo>

namespace vexal::ui {
namespace {
std::function<bool(const QUrl &)> g_opener;
}

bool Shell::openUrl(QWidget *parent, const QUrl &url)
{
    if (!url.isValid())
        return false;
    const bool opened = g_opener ? g_opener(url) : QDesktopServices::openUrl(url);
    if (!opened)
        MessageBox::show(parent, QStringLiteral("열기 실패"), notOpenedText(url), Icon::Warning, Buttons::Ok);
    return opened;
}

bool Shell::openFile(QWidget *parent, const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return false;
    return openUrl(parent, QUrl::fromLocalFile(info.absoluteFilePath()));
}

void Shell::setOpener(std::function<bool(const QUrl &)> opener)
{
    g_opener = std::move(opener);
}

QString Shell::notOpenedText(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    QString missing = QStringLiteral("이 파일을 여는 프로그램이 설정되어 있지 않습니다.");
    if (scheme == QLatin1String("mailto"))
        missing = QStringLiteral("메일 프로그램이 설정되어 있지 않습니다.");
    else if (scheme != QLatin1String("file"))
        missing = QStringLiteral("웹 브라우저가 설정되어 있지 않습니다.");
    const QString what = url.isLocalFile() ? url.toLocalFile() : url.toDisplayString();
    return QStringLiteral("다음을 열 수 없습니다:\n%1\n\n이 컴퓨터에 %2").arg(what, missing);
}

} // namespace vexal::ui
