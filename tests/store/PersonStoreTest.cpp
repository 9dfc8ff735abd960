// The DBZ file operations: counting, reading, the name check, the free-space check and the
// whole-file rewrite. Adding a person, with every file step made to fail in turn, is tested
// with the add dialog's save (tests/editing/UpdatePersonTest.cpp).
#include "store/PersonStore.h"

#include "BookTest.h"
#include "io/FileSystem.h"
#include "text/Cp949.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>
#include <ostream>
#include <unistd.h>

#include <gtest/gtest.h>

using namespace vexal::store;
using namespace vexal::testing;
using vexal::io::ScopedFileSystem;

class StoreTest : public BookTest { };

// ---- countRecords ----------------------------------------------------------------------------

class CountSizes : public StoreTest, public ::testing::WithParamInterface<std::pair<int, int>> { };

TEST_P(CountSizes, CountsWholeRecordsOnly)
{
    const auto [size, records] = GetParam();
    ASSERT_TRUE(writeFile(store.fileName(), QByteArray(size, '\x11')));
    const CountResult r = store.countRecords();
    EXPECT_EQ(r.outcome, CountOutcome::Counted);
    EXPECT_EQ(r.count, records);
    EXPECT_TRUE(store.hasBeenCounted());
    EXPECT_EQ(store.recordCount(), records) << "the store keeps the count";
    EXPECT_EQ(book().size(), size) << "counting changes nothing";
}

INSTANTIATE_TEST_SUITE_P(Sizes, CountSizes,
                         ::testing::Values(std::pair{0, 0}, std::pair{791, 0}, std::pair{792, 1},
                                           std::pair{1584, 2}, std::pair{1600, 2},
                                           std::pair{792 * 3 + 100, 3}, std::pair{792 * 2000 + 791, 2000}));

TEST_F(StoreTest, CountCreatesAMissingFileEmpty)
{
    const CountResult r = store.countRecords();
    EXPECT_EQ(r.outcome, CountOutcome::Created);
    EXPECT_EQ(r.count, 0);
    EXPECT_TRUE(store.hasBeenCounted());
    ASSERT_TRUE(QFile::exists(store.fileName()));
    EXPECT_EQ(QFileInfo(store.fileName()).size(), 0);

    EXPECT_EQ(store.countRecords().outcome, CountOutcome::Counted) << "the second count finds it";
}

TEST_F(StoreTest, CountLeavesAMissingFileAloneWhenAsked)
{
    const CountResult r = store.countRecords(nullptr, false);
    EXPECT_EQ(r.outcome, CountOutcome::Missing);
    EXPECT_TRUE(store.hasBeenCounted());
    EXPECT_FALSE(QFile::exists(store.fileName()));
}

TEST_F(StoreTest, CountReportsAFileThatCannotBeCreated)
{
    PersonStore nowhere(dir.filePath(QStringLiteral("no-such-folder/VEXAL.DBZ")));
    const CountResult r = nowhere.countRecords();
    EXPECT_EQ(r.outcome, CountOutcome::CreateFailed);
    EXPECT_EQ(r.count, 0);
    EXPECT_TRUE(nowhere.hasBeenCounted());
    EXPECT_TRUE(r.error.contains(QStringLiteral("VEXAL.DBZ")));
}

TEST_F(StoreTest, CountReportsAReadError)
{
    ASSERT_TRUE(writeFile(store.fileName(), bookOf({QStringLiteral("a")})));
    FaultyFileSystem fs;
    fs.failReadAt = 1;
    fs.failErrno = EIO;
    ScopedFileSystem scoped(&fs);
    const CountResult r = store.countRecords();
    EXPECT_EQ(r.outcome, CountOutcome::Unreadable);
    EXPECT_TRUE(store.hasBeenCounted());
    EXPECT_TRUE(r.error.contains(vexal::io::errorText(EIO))) << r.error.toStdString();
}

TEST_F(StoreTest, CountServesThePumpWhileReading)
{
    ASSERT_TRUE(writeFile(store.fileName(), numberedBook(3)));
    int served = 0;
    vexal::io::Pump pump([&] { ++served; }, 0);
    EXPECT_EQ(store.countRecords(&pump).count, 3);
    EXPECT_GE(served, 1);
}

// The count the store keeps after it counted 2 and the file then grew to 3 records, went
// away or could no longer be read, for each way of counting.
TEST_F(StoreTest, EachCountKeepsWhatItsKeepingSays)
{
    enum Now { Grown, Gone, Unreadable };
    struct Case {
        CountKeeping keeping;
        Now now;
        qint32 kept;
    };
    const Case cases[] = {
        {CountKeeping::Always, Grown, 3},      {CountKeeping::Always, Gone, 0},
        {CountKeeping::Always, Unreadable, 0}, {CountKeeping::WhenCounted, Grown, 3},
        {CountKeeping::WhenCounted, Gone, 2},  {CountKeeping::WhenCounted, Unreadable, 2},
        {CountKeeping::Never, Grown, 2},       {CountKeeping::Never, Gone, 2},
        {CountKeeping::Never, Unreadable, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(::testing::Message() << "keeping " << static_cast<int>(c.keeping) << ", now " << c.now);
        makeBook(numberedBook(2));
        ASSERT_EQ(store.recordCount(), 2);
        if (c.now == Gone)
            ASSERT_TRUE(QFile::remove(path));
        else
            changeBook(numberedBook(3));
        FaultyFileSystem fs;
        if (c.now == Unreadable) {
            fs.failReadAt = 1;
            fs.failErrno = EIO;
        }
        ScopedFileSystem scoped(&fs);
        const CountResult r = store.countRecords(nullptr, false, nullptr, c.keeping);
        EXPECT_EQ(r.count, c.now == Grown ? 3 : 0);
        EXPECT_EQ(store.recordCount(), c.kept);
        EXPECT_TRUE(store.hasBeenCounted());
    }
}

TEST_F(StoreTest, ABookReadInOrderHandsItsTallyToTheStore)
{
    makeBook(numberedBook(2));
    store.apply(RecordTally{5});
    EXPECT_EQ(store.recordCount(), 5);
    store.apply(RecordTally{qint64(INT32_MAX) + 10});
    EXPECT_EQ(store.recordCount(), INT32_MAX) << "a count beyond the list's reach is held at its limit";
}

// ---- readRecord(s) ---------------------------------------------------------------------------

TEST_F(StoreTest, ReadRecordsReadsOnePageAfterOneSeek)
{
    const QByteArray bytes = numberedBook(50);
    makeBook(bytes);
    FaultyFileSystem fs;
    ScopedFileSystem scoped(&fs);

    std::vector<PersonRecord> page;
    ASSERT_TRUE(store.readRecords(20, 10, &page).ok());
    ASSERT_EQ(page.size(), 10u);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(bytesOf(page[static_cast<size_t>(i)]), bytes.mid((20 + i) * kRecordSize, kRecordSize));
    EXPECT_EQ(fs.opens, 1);
    EXPECT_EQ(fs.seeks, 1);
    EXPECT_EQ(fs.reads, 1);
    EXPECT_EQ(fs.bytesRead, 10 * kRecordSize);
}

TEST_F(StoreTest, ReadRecordsStopsAtTheEndOfTheFile)
{
    QByteArray bytes = numberedBook(12);
    makeBook(bytes + QByteArray(100, 'x'));
    std::vector<PersonRecord> page;
    ASSERT_TRUE(store.readRecords(10, 10, &page).ok());
    ASSERT_EQ(page.size(), 2u) << "the stray piece is no record";
    EXPECT_EQ(fieldText(page[1], Field::Name), QStringLiteral("P11"));

    ASSERT_TRUE(store.readRecords(12, 10, &page).ok());
    EXPECT_TRUE(page.empty());
}

TEST_F(StoreTest, ReadRecordGivesTheRecordStillScrambled)
{
    const QByteArray bytes = bookOf({QStringLiteral("홍길동"), QStringLiteral("김철수")});
    makeBook(bytes);
    PersonRecord record;
    ASSERT_TRUE(store.readRecord(1, &record).ok());
    EXPECT_EQ(bytesOf(record), bytes.mid(kRecordSize));
    EXPECT_EQ(fieldText(record, Field::Name), QStringLiteral("김철수"));

    const vexal::io::Status beyond = store.readRecord(2, &record);
    EXPECT_FALSE(beyond.ok());
    EXPECT_FALSE(beyond.message().isEmpty());
}

TEST_F(StoreTest, ReadRecordOfAVanishedFileFails)
{
    PersonRecord record;
    const vexal::io::Status s = store.readRecord(0, &record);
    EXPECT_FALSE(s.ok());
    EXPECT_TRUE(s.message().contains(QStringLiteral("VEXAL.DBZ")));
}

// The list's first page: a file that cannot be opened leaves the store with nobody in it; one
// that opens keeps the count, whatever it holds.
TEST_F(StoreTest, TheFirstPageOfAFileThatCannotBeOpenedEmptiesTheStore)
{
    makeBook(numberedBook(5));
    std::vector<PersonRecord> page;
    bool opened = false;
    changeBook(numberedBook(2));
    ASSERT_TRUE(store.readFirstRecords(3, &page, &opened).ok());
    EXPECT_TRUE(opened);
    EXPECT_EQ(page.size(), 2u);
    EXPECT_EQ(store.recordCount(), 5);

    ASSERT_TRUE(QFile::remove(path));
    EXPECT_FALSE(store.readFirstRecords(3, &page, &opened).ok());
    EXPECT_FALSE(opened);
    EXPECT_TRUE(page.empty());
    EXPECT_EQ(store.recordCount(), 0);
}

// ---- nameExists ------------------------------------------------------------------------------

struct NameCase {
    QStringList stored;
    QString asked;
    bool found;
};

std::ostream &operator<<(std::ostream &os, const NameCase &c)
{
    return os << '"' << c.asked.toStdString() << "\" in [" << c.stored.join(QLatin1Char('|')).toStdString()
              << ']';
}

class NameMatch : public StoreTest, public ::testing::WithParamInterface<NameCase> { };

TEST_P(NameMatch, ComparesWholeNamesByteForByte)
{
    makeBook(bookOf(GetParam().stored));
    bool exists = !GetParam().found;
    ASSERT_TRUE(store.nameExists(vexal::text::toCp949(GetParam().asked), &exists).ok());
    EXPECT_EQ(exists, GetParam().found);
}

INSTANTIATE_TEST_SUITE_P(
    Table, NameMatch,
    ::testing::Values(
        NameCase{{QStringLiteral("김철수"), QStringLiteral("홍길동")}, QStringLiteral("홍길동"), true},
        NameCase{{QStringLiteral("홍길동 "), QStringLiteral("홍 길동")}, QStringLiteral("홍길동"), false},
        NameCase{{QStringLiteral("홍길동")}, QStringLiteral("홍길동 "), false},
        NameCase{{QStringLiteral("홍길동")}, QStringLiteral("홍길"), false},
        NameCase{{QStringLiteral("Kim")}, QStringLiteral("kim"), false},
        NameCase{{QStringLiteral("Kim")}, QStringLiteral("Kim"), true},
        NameCase{{QStringLiteral(" ")}, QStringLiteral(" "), true},
        NameCase{{QStringLiteral("가나다라마")}, QStringLiteral("가나다라마"), true}, // 10 bytes, field full
        NameCase{{QStringLiteral("가나다라마")}, QStringLiteral("가나다라마바"), false}));

TEST_F(StoreTest, NameExistsReadsNothingWithRecordCountZero)
{
    makeBook(QByteArray());
    changeBook(bookOf({QStringLiteral("홍길동")})); // another program added him since the count
    FaultyFileSystem fs;
    ScopedFileSystem scoped(&fs);
    bool exists = true;
    ASSERT_TRUE(store.nameExists(vexal::text::toCp949(QStringLiteral("홍길동")), &exists).ok());
    EXPECT_FALSE(exists);
    EXPECT_EQ(fs.reads, 0);
}

TEST_F(StoreTest, NameExistsLooksOnlyAtCountedRecords)
{
    makeBook(bookOf({QStringLiteral("a")}));
    changeBook(bookOf({QStringLiteral("a"), QStringLiteral("b")})); // b added since the count
    bool exists = true;
    ASSERT_TRUE(store.nameExists("b", &exists).ok());
    EXPECT_FALSE(exists);
}

TEST_F(StoreTest, NameExistsStopsAtTheFirstOfDuplicates)
{
    QByteArray bytes =
        bookOf({QStringLiteral("홍길동")}) + numberedBook(3000) + bookOf({QStringLiteral("홍길동")});
    makeBook(bytes);
    FaultyFileSystem fs;
    ScopedFileSystem scoped(&fs);
    bool exists = false;
    ASSERT_TRUE(store.nameExists(vexal::text::toCp949(QStringLiteral("홍길동")), &exists).ok());
    EXPECT_TRUE(exists);
    EXPECT_LT(fs.bytesRead, bytes.size() / 2) << "the search went on past the first hit";
}

TEST_F(StoreTest, NameExistsReportsAnUnreadableFile)
{
    makeBook(numberedBook(2));
    FaultyFileSystem fs;
    fs.failReadAt = 1;
    fs.failErrno = EIO;
    ScopedFileSystem scoped(&fs);
    bool exists = true;
    const vexal::io::Status s = store.nameExists("P1", &exists);
    EXPECT_FALSE(s.ok());
    EXPECT_FALSE(exists);
}

// ---- hasRoomForRewrite -----------------------------------------------------------------------

struct RoomCase {
    int fileSize; // -1: no file
    qint64 free;
    bool room;
};

std::ostream &operator<<(std::ostream &os, const RoomCase &c)
{
    return os << "file of " << c.fileSize << " bytes, " << c.free << " free";
}

class Room : public StoreTest, public ::testing::WithParamInterface<RoomCase> { };

TEST_P(Room, NeedsMoreThanTwiceTheFileSizeFree)
{
    if (GetParam().fileSize >= 0) {
        ASSERT_TRUE(writeFile(store.fileName(), QByteArray(GetParam().fileSize, 'x')));
    }
    FaultyFileSystem fs;
    fs.free = GetParam().free;
    ScopedFileSystem scoped(&fs);
    EXPECT_EQ(store.hasRoomForRewrite(), GetParam().room);
    EXPECT_EQ(QDir(fs.freeAskedFor).canonicalPath(), QDir(dir.path()).canonicalPath())
        << "free space is asked for the DBZ file's folder";
}

INSTANTIATE_TEST_SUITE_P(
    Table, Room,
    ::testing::Values(RoomCase{1000, 2001, true}, RoomCase{1000, 2000, false}, RoomCase{1000, 0, false},
                      RoomCase{0, 1, true}, RoomCase{0, 0, false}, RoomCase{-1, 1, true},
                      RoomCase{1000, -1,
                               true})); // free space unknown: the rewrite still fails safely when full

// A linked book is rewritten beside the file it leads to: that folder's free space counts.
TEST_F(StoreTest, RoomOfALinkedBookIsAskedWhereItLeads)
{
    QTemporaryDir elsewhere;
    ASSERT_TRUE(elsewhere.isValid());
    const QString real = elsewhere.filePath(QStringLiteral("Real.DBZ"));
    ASSERT_TRUE(writeFile(real, numberedBook(2)));
    QFile::remove(store.fileName());
    ASSERT_TRUE(QFile::link(real, store.fileName()));
    FaultyFileSystem fs;
    fs.free = 10 * kRecordSize;
    ScopedFileSystem scoped(&fs);
    EXPECT_TRUE(store.hasRoomForRewrite());
    EXPECT_EQ(QDir(fs.freeAskedFor).canonicalPath(), QDir(elsewhere.path()).canonicalPath());
}

// ---- rewrite ---------------------------------------------------------------------------------

TEST_F(StoreTest, RewriteDropsTheTrailingPiece)
{
    const QByteArray records = numberedBook(3);
    makeBook(records + QByteArray(100, '\x55'));
    ASSERT_EQ(store.recordCount(), 3);
    ASSERT_TRUE(store.rewrite(QStringLiteral("Temporary.wrt"), nullptr, -1, nullptr).ok());
    EXPECT_EQ(store.recordCount(), 3);
    EXPECT_EQ(book(), records);
    EXPECT_EQ(filesIn(dir.path()), QStringList{QStringLiteral("VEXAL.DBZ")});
}

TEST_F(StoreTest, RewriteDropsTheChosenRecordAndKeepsTheOrder)
{
    const QByteArray records = numberedBook(4);
    makeBook(records);
    const PersonRecord front = personNamed(QStringLiteral("새사람"));
    ASSERT_TRUE(store.rewrite(QStringLiteral("TempUpdate.tmp"), &front, 2, nullptr).ok());
    EXPECT_EQ(store.recordCount(), 4);
    EXPECT_EQ(book(), bytesOf(front) + records.left(2 * kRecordSize) + records.mid(3 * kRecordSize));
}

TEST_F(StoreTest, RewriteKeepsRecordsAppendedAfterTheCount)
{
    makeBook(numberedBook(2));
    const QByteArray grown = numberedBook(3); // another program added P2 since the count
    changeBook(grown);
    ASSERT_EQ(store.recordCount(), 2);
    const PersonRecord front = personNamed(QStringLiteral("홍길동"));
    ASSERT_TRUE(store.rewrite(QStringLiteral("Temporary.tmp"), &front, -1, nullptr).ok());
    EXPECT_EQ(store.recordCount(), 4) << "the store takes the new file's count";
    EXPECT_EQ(book(), bytesOf(front) + grown);
}

TEST_F(StoreTest, RewriteDropsOnlyTheRecordItWasGiven)
{
    // The list was read from [A, B, C]; the user chose B at position 1.
    const QByteArray seen = bookOf({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
    makeBook(seen);
    const PersonRecord chosen = recordFrom(seen, 1);
    const PersonRecord front = personNamed(QStringLiteral("B2"));
    struct Case {
        const char *what;
        QByteArray now;
        bool written;
    };
    const Case cases[] = {
        {"unchanged", seen, true},
        {"X added in front", bytesOf(personNamed(QStringLiteral("X"))) + seen, false},
        {"A removed, the position now past B", seen.mid(kRecordSize), false},
        {"only A left", seen.left(kRecordSize), false},
        {"emptied", QByteArray(), false},
    };
    for (const Case &c : cases) {
        ASSERT_TRUE(writeFile(path, c.now));
        const vexal::io::Status s = store.rewrite(QStringLiteral("TempUpdate.tmp"), &front, 1, &chosen);
        if (c.written) {
            ASSERT_TRUE(s.ok()) << c.what << ": " << s.message().toStdString();
            EXPECT_EQ(book(), bytesOf(front) + seen.left(kRecordSize) + seen.mid(2 * kRecordSize)) << c.what;
            continue;
        }
        EXPECT_FALSE(s.ok()) << c.what;
        EXPECT_TRUE(s.isFileChanged()) << c.what << ": " << s.message().toStdString();
        EXPECT_EQ(store.recordCount(), 3) << c.what << ": the count stays";
        EXPECT_EQ(book(), c.now) << c.what;
        EXPECT_EQ(filesIn(dir.path()), QStringList{QStringLiteral("VEXAL.DBZ")})
            << c.what << ": the temporary file is removed";
    }
}

TEST_F(StoreTest, ARewriteRefusesToReplaceAFileReplacedWhileItWasCopied)
{
    // Another writer put a new book in place between the copy and the rename: renaming over it
    // would lose its change.
    makeBook(numberedBook(3));
    const QByteArray theirs = numberedBook(4);
    for (const bool missingAtFirst : {false, true}) {
        if (missingAtFirst)
            QFile::remove(path);
        WholeFileRewrite rewrite(store, QStringLiteral("Temporary.tmp"));
        bool missing = false;
        ASSERT_TRUE(rewrite.open(&missing).ok());
        EXPECT_EQ(missing, missingAtFirst);
        const PersonRecord front = personNamed(QStringLiteral("홍길동"));
        qint64 written = 0;
        ASSERT_TRUE(rewrite.copy(&front, -1, &written, nullptr).ok());
        const QString others = dir.filePath(QStringLiteral("theirs.new"));
        ASSERT_TRUE(writeFile(others, theirs));
        ASSERT_EQ(std::rename(QFile::encodeName(others).constData(), QFile::encodeName(path).constData()), 0);

        const vexal::io::Status s = rewrite.replace();
        EXPECT_TRUE(s.isFileChanged()) << missingAtFirst << ": " << s.message().toStdString();
        EXPECT_EQ(book(), theirs);
        EXPECT_EQ(store.recordCount(), 3) << "a refused rewrite leaves the count";
        EXPECT_EQ(filesIn(dir.path()), QStringList{QStringLiteral("VEXAL.DBZ")});
    }
}

TEST_F(StoreTest, RewriteTruncatesALeftoverTemporaryFile)
{
    makeBook(numberedBook(1));
    ASSERT_TRUE(writeFile(dir.filePath(QStringLiteral("Temporary.tmp")), QByteArray(5000, 'L')));
    const PersonRecord front = personNamed(QStringLiteral("a"));
    ASSERT_TRUE(store.rewrite(QStringLiteral("Temporary.tmp"), &front, -1, nullptr).ok());
    EXPECT_EQ(book(), bytesOf(front) + numberedBook(1));
    EXPECT_EQ(filesIn(dir.path()), QStringList{QStringLiteral("VEXAL.DBZ")});
}

// A DBZ file that is a symbolic link (into a synchronised folder, say) stays one: the rewrite
// replaces the file it leads to, with its temporary file beside that file, and leaves no
// temporary file in either folder.
TEST_F(StoreTest, RewriteThroughASymbolicLinkKeepsTheLink)
{
    struct LinkCase {
        const char *name;
        QString linkText; // what the link says, relative to the link's folder or absolute
    };
    const QString synced = dir.filePath(QStringLiteral("Synced"));
    ASSERT_TRUE(QDir().mkpath(synced));
    const QString real = synced + QStringLiteral("/Real.DBZ");
    const LinkCase cases[] = {
        {"absolute", real},
        {"relative", QStringLiteral("Synced/Real.DBZ")},
        {"chain", QStringLiteral("Middle.lnk")},
    };
    ASSERT_TRUE(QFile::link(QStringLiteral("Synced/Real.DBZ"), dir.filePath(QStringLiteral("Middle.lnk"))));
    for (const LinkCase &c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(store.fileName());
        ASSERT_EQ(::symlink(QFile::encodeName(c.linkText).constData(),
                            QFile::encodeName(store.fileName()).constData()),
                  0);
        ASSERT_TRUE(writeFile(real, numberedBook(2)));
        ASSERT_EQ(store.countRecords().count, 2);

        const PersonRecord front = personNamed(QStringLiteral("홍길동"));
        ASSERT_TRUE(store.rewrite(QStringLiteral("Temporary.tmp"), &front, 0, nullptr).ok());
        EXPECT_EQ(store.recordCount(), 2);
        EXPECT_TRUE(QFileInfo(store.fileName()).isSymLink());
        char said[4096] = {};
        ASSERT_GT(::readlink(QFile::encodeName(store.fileName()).constData(), said, sizeof said - 1), 0);
        EXPECT_EQ(QFile::decodeName(said), c.linkText) << "the link itself is unchanged";
        EXPECT_EQ(readFile(real), bytesOf(front) + numberedBook(2).mid(kRecordSize));
        EXPECT_EQ(filesIn(synced), QStringList{QStringLiteral("Real.DBZ")});
        EXPECT_EQ(filesIn(dir.path()),
                  (QStringList{QStringLiteral("Middle.lnk"), QStringLiteral("VEXAL.DBZ")}));
    }
}
