#include "sync/SyncAccount.h"

#include "settings/IniFile.h"
#include "settings/Settings.h"
#include "text/Cp949.h"

#include <QStringList>

namespace vexal::sync {

namespace {

// A list in the summary shows this many lines; the rest are counted.
constexpr int kListedLines = 12;

void appendList(QString &text, const QString &heading, const QStringList &lines)
{
    if (lines.isEmpty())
        return;
    text += QStringLiteral("\n\n%1 (%2건):").arg(heading).arg(lines.size());
    for (int i = 0; i < lines.size() && i < kListedLines; ++i)
        text += QStringLiteral("\n  - ") + lines.at(i);
    if (lines.size() > kListedLines)
        text += QStringLiteral("\n  … 외 %1건").arg(lines.size() - kListedLines);
}

} // namespace

SyncAccount readSyncAccount(const settings::IniFile &file)
{
    return {settings::readKey(file, settings::kSyncUrl), settings::readKey(file, settings::kSyncUser)};
}

io::Status writeSyncAccount(settings::IniFile &file, const SyncAccount &account)
{
    // The file holds CP949 text and would drop what it cannot hold: a user name cut that way
    // would log in as somebody else next time.
    QString lost;
    if (!text::isCp949Encodable(account.url, &lost) || !text::isCp949Encodable(account.user, &lost))
        return io::Status::failure(
            QStringLiteral("%2 에는 \"%1\" 글자를 저장할 수 없습니다").arg(lost, file.fileName()));
    if (io::Status s = settings::writeKey(file, settings::kSyncUrl, account.url); !s)
        return s;
    return settings::writeKey(file, settings::kSyncUser, account.user);
}

QUrl syncAddress(const QString &typed)
{
    const QString trimmed = typed.trimmed();
    if (trimmed.isEmpty() || trimmed.contains(QLatin1Char(' ')))
        return QUrl();
    QUrl url = QUrl::fromUserInput(trimmed);
    // A bare host is taken as the secure address, as a browser would.
    if (!trimmed.contains(QLatin1String("://")))
        url.setScheme(QStringLiteral("https"));
    if (!url.isValid() || url.host().isEmpty()
        || (url.scheme() != QLatin1String("https") && url.scheme() != QLatin1String("http")))
        return QUrl();
    return url;
}

QUrl addressWithoutLogin(const QUrl &url, QString *user, QString *password)
{
    if (!url.userName().isEmpty())
        *user = url.userName(QUrl::FullyDecoded);
    if (!url.password().isEmpty())
        *password = url.password(QUrl::FullyDecoded);
    QUrl bare = url;
    bare.setUserInfo(QString());
    return bare;
}

QString secretKey(const SyncAccount &account)
{
    return account.user + QLatin1Char('@') + account.url;
}

QString syncSummaryText(const SyncReport &report)
{
    QString text = QStringLiteral("주소록 동기화를 마쳤습니다.\n\n"
                                  "여기: 추가 %1, 변경 %2, 삭제 %3\n"
                                  "서버: 추가 %4, 변경 %5, 삭제 %6")
                       .arg(report.addedHere)
                       .arg(report.changedHere)
                       .arg(report.removedHere)
                       .arg(report.addedThere)
                       .arg(report.changedThere)
                       .arg(report.removedThere);
    appendList(text, QStringLiteral("양쪽에서 고쳐져 다른 쪽을 따로 보관한 사람"), report.keptAside);
    appendList(text, QStringLiteral("주소록에 다 담지 못해 줄여서 저장한 사람"), report.shortened);
    appendList(text, QStringLiteral("다음 동기화로 미룬 사람"), report.problems);
    appendList(text, QStringLiteral("주소록에 넣을 수 없는 카드"), report.refused);
    appendList(text, QStringLiteral("주소록에서 이름을 바꿔 서버 카드의 이름도 바꾼 사람"), report.renamed);
    appendList(
        text, QStringLiteral("주소록에서 사라졌으나 이름만 바뀌었는지 알 수 없어 서버에 카드를 남겨 둔 사람"),
        report.leftThere);
    if (!report.backupName.isEmpty())
        text += QStringLiteral("\n\n바꾸기 전의 주소록은 %1 에 백업했습니다.").arg(report.backupName);
    return text;
}

QString syncFailureText(const SyncReport &report)
{
    QString text;
    if (report.end == SyncEnd::Cancelled)
        text = QStringLiteral("주소록 동기화를 취소했습니다.");
    else if (report.end == SyncEnd::ChooseBook)
        text = QStringLiteral("서버의 주소록을 고르지 않아 동기화하지 않았습니다.");
    else
        text = QStringLiteral("주소록을 동기화하지 못했습니다.\n\n%1").arg(report.error);
    // The book is written last, in one piece: only the state file can fail after it.
    text += report.bookWritten
        ? QStringLiteral("\n\n주소록에는 서버의 변경이 들어갔습니다. 다음 동기화 때 나머지를 맞춥니다.")
        : QStringLiteral("\n\n주소록은 바뀌지 않았습니다.");
    return text;
}

} // namespace vexal::sync
