// The sync window's logic without the window: the address typed, the account in the settings
// file, the summary's texts.
#include "sync/SyncAccount.h"

#include "TestBook.h"
#include "settings/IniFile.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace vexal::sync;

TEST(SyncAddress, TakesHttpAndHttpsAndMakesBareServersSecure)
{
    const struct {
        const char *typed;
        const char *address; // empty: refused
    } cases[] = {
        {"https://cloud.example.org/remote.php/dav", "https://cloud.example.org/remote.php/dav"},
        {"  http://127.0.0.1:5232/alice/contacts/ ", "http://127.0.0.1:5232/alice/contacts/"},
        {"cloud.example.org/dav", "https://cloud.example.org/dav"},
        {"ftp://cloud.example.org/", ""},
        {"file:///home/alice/book", ""},
        {"cloud example.org", ""},
        {"", ""},
    };
    for (const auto &c : cases) {
        const QUrl url = syncAddress(QString::fromUtf8(c.typed));
        EXPECT_EQ(url.isValid() ? url.toString() : QString(), QString::fromUtf8(c.address)) << c.typed;
    }
}

TEST(SyncAddress, ALoginInTheAddressIsTakenOutOfIt)
{
    QString user = QStringLiteral("kept"), password = QStringLiteral("kept");
    QUrl bare = addressWithoutLogin(
        QUrl(QStringLiteral("https://%ED%99%8D:p%40ss%20w@cloud.example.org/dav/")), &user, &password);
    EXPECT_EQ(bare.toString(), QStringLiteral("https://cloud.example.org/dav/"));
    EXPECT_EQ(user, QStringLiteral("홍"));
    EXPECT_EQ(password, QStringLiteral("p@ss w"));

    user = QStringLiteral("kept");
    password = QStringLiteral("kept");
    bare = addressWithoutLogin(QUrl(QStringLiteral("https://cloud.example.org/dav/")), &user, &password);
    EXPECT_EQ(bare.toString(), QStringLiteral("https://cloud.example.org/dav/"));
    EXPECT_EQ(user, QStringLiteral("kept")) << "without a login the given ones stay";
    EXPECT_EQ(password, QStringLiteral("kept"));
}

TEST(SyncAccountFile, KeepsAddressAndUserAndRefusesWhatTheFileCannotHold)
{
    QTemporaryDir dir;
    vexal::settings::IniFile file(dir.filePath(QStringLiteral("VexalSet.ini")));
    ASSERT_TRUE(vexal::testing::writeFile(file.fileName(), "[SETUP]\r\nName=쿠벨\r\n"));
    ASSERT_TRUE(writeSyncAccount(file, {QStringLiteral("https://dav.example.org/"), QStringLiteral("철수")}));
    EXPECT_EQ(readSyncAccount(file).url, QStringLiteral("https://dav.example.org/"));
    EXPECT_EQ(readSyncAccount(file).user, QStringLiteral("철수"));

    // A user name cut to what CP949 holds would log in as somebody else: nothing is written.
    const QByteArray before = vexal::testing::readFile(file.fileName());
    const vexal::io::Status s =
        writeSyncAccount(file, {QStringLiteral("https://other.example.org/"), QStringLiteral("José😀")});
    EXPECT_FALSE(s);
    EXPECT_TRUE(s.message().contains(QStringLiteral("😀"))) << s.message().toStdString();
    EXPECT_EQ(vexal::testing::readFile(file.fileName()), before);
}

TEST(SyncSummary, CountsEachSideAndListsWhatWasSetAside)
{
    SyncReport r;
    r.end = SyncEnd::Done;
    r.addedHere = 2;
    r.changedThere = 1;
    r.removedHere = 3;
    r.keptAside << QStringLiteral("김철수: the other version is in BackUp/x.vcf");
    r.leftThere << QStringLiteral("박지훈 (/book/p.vcf)");
    for (int i = 0; i < 20; ++i)
        r.shortened << QStringLiteral("card %1").arg(i);
    const QString text = syncSummaryText(r);
    EXPECT_TRUE(text.contains(QStringLiteral("여기: 추가 2, 변경 0, 삭제 3\n서버: 추가 0, 변경 1, 삭제 0")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("(1건):\n  - 김철수: the other version is in BackUp/x.vcf")));
    EXPECT_TRUE(text.contains(QStringLiteral("서버에 카드를 남겨 둔 사람 (1건):\n  - 박지훈 (/book/p.vcf)")))
        << text.toStdString();
    // A long list shows its first lines and counts the rest.
    EXPECT_TRUE(text.contains(QStringLiteral("(20건):")));
    EXPECT_TRUE(text.contains(QStringLiteral("card 11\n  … 외 8건")));
    EXPECT_FALSE(text.contains(QStringLiteral("card 12")));
    EXPECT_FALSE(text.contains(QStringLiteral("다음 동기화로 미룬")));
}

TEST(SyncSummary, FailureSaysWhetherTheBookChanged)
{
    SyncReport r;
    r.end = SyncEnd::Failed;
    r.error = QStringLiteral("127.0.0.1 cannot be reached: Connection refused");
    EXPECT_EQ(syncFailureText(r),
              QStringLiteral("주소록을 동기화하지 못했습니다.\n\n127.0.0.1 cannot be reached: "
                             "Connection refused\n\n주소록은 바뀌지 않았습니다."));
    // Only the state file can fail after the book was written: the box must not deny it.
    r.error = QStringLiteral("the sync state could not be written: disk full");
    r.bookWritten = true;
    EXPECT_FALSE(syncFailureText(r).contains(QStringLiteral("바뀌지 않았습니다")));
    EXPECT_TRUE(syncFailureText(r).contains(QStringLiteral("주소록에는 서버의 변경이 들어갔습니다")));
}
