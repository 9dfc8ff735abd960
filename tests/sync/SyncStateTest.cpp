// The sync state file and the times the conflict rule compares.
#include "sync/SyncState.h"

#include "TestBook.h"
#include "sync/CardSync.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace vexal::sync;

TEST(SyncState, SavedStateReadsBackWithEveryByteOfItsFields)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("VEXAL.SYN"));
    SyncState state;
    state.url = QStringLiteral("https://example.org/dav/alice/contacts/");
    state.token = QStringLiteral("http://example.org/sync/12\t3");
    state.byName.insert("\xC8\xAB\xB1\xE6\xB5\xBF",
                        {QStringLiteral("/dav/alice/contacts/a b%.vcf"), "\"e\t1\"", QStringLiteral("uid-1"),
                         "abc", true, "\xC8\xAB\xB1\xE6\xB5\xBF", QByteArray(160, 'f'), true});
    ASSERT_TRUE(state.save(path));

    SyncState back;
    ASSERT_TRUE(back.load(path));
    EXPECT_EQ(back.url, state.url);
    EXPECT_EQ(back.token, state.token);
    ASSERT_EQ(back.byName.size(), 1);
    const CardLink link = back.byName.value("\xC8\xAB\xB1\xE6\xB5\xBF");
    EXPECT_EQ(link.path, QStringLiteral("/dav/alice/contacts/a b%.vcf"));
    EXPECT_EQ(link.etag, QByteArray("\"e\t1\""));
    EXPECT_TRUE(link.shortened);
    EXPECT_TRUE(link.left);
    EXPECT_EQ(link.fields, QByteArray(160, 'f'));
}

// A state written before the field digests: its ties read, their fields unknown.
TEST(SyncState, AnOlderStateReadsWithoutFieldDigests)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("VEXAL.SYN"));
    ASSERT_TRUE(vexal::testing::writeFile(path,
                                          "VEXAL-SYNC 1\nurl\thttp%3A%2F%2Fh%2Fb%2F\ntoken\t\n"
                                          "card\t%2Fb%2Fa.vcf\t%22e%22\tu\tabc\tshortened\tA\n"));
    SyncState state;
    ASSERT_TRUE(state.load(path));
    const CardLink link = state.byName.value("A");
    EXPECT_TRUE(link.shortened);
    EXPECT_FALSE(link.left);
    EXPECT_TRUE(link.fields.isEmpty());
    EXPECT_FALSE(link.fieldUnchanged(vexal::store::emptyRecord(), vexal::store::Field::Memo));
}

TEST(SyncState, AMissingFileIsAnEmptyStateAndADamagedOneAFailure)
{
    QTemporaryDir dir;
    SyncState state;
    EXPECT_TRUE(state.load(dir.filePath(QStringLiteral("none.SYN"))));
    EXPECT_TRUE(state.byName.isEmpty());
    const QString damaged = dir.filePath(QStringLiteral("bad.SYN"));
    ASSERT_TRUE(vexal::testing::writeFile(damaged, "VEXAL-SYNC 1\ncard\tonly-two\n"));
    const vexal::io::Status s = state.load(damaged);
    EXPECT_FALSE(s);
    EXPECT_TRUE(s.message().contains(QStringLiteral(":2:")));
    EXPECT_EQ(syncStatePath(QStringLiteral("/data/VEXAL.DBZ")), QStringLiteral("/data/VEXAL.SYN"));
}

TEST(SyncTimes, StampsAndRevisionsAreRead)
{
    EXPECT_EQ(stampTime(QStringLiteral("2000년 8월 5일 14시 3분 9초 ")),
              QDateTime(QDate(2000, 8, 5), QTime(14, 3, 9), Qt::LocalTime));
    EXPECT_FALSE(stampTime(QStringLiteral("yesterday")).isValid());
    EXPECT_FALSE(stampTime(QStringLiteral("2000년 13월 5일 14시 3분 9초 ")).isValid());
    const QDateTime utc(QDate(2009, 3, 15), QTime(10, 10, 10), Qt::UTC);
    EXPECT_EQ(revisionTime(QStringLiteral("20090315T101010Z")), utc);
    EXPECT_EQ(revisionTime(QStringLiteral("2009-03-15T10:10:10Z")), utc);
    EXPECT_EQ(revisionTime(QStringLiteral("20090315")), QDateTime(QDate(2009, 3, 15), QTime(0, 0), Qt::UTC));
    EXPECT_FALSE(revisionTime(QStringLiteral("soon")).isValid());
}
