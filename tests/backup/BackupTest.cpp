// Dated backups and restore on real files in a temporary working folder: the names of the
// days, what a backup writes and what it leaves alone, the list of backups, and a restore that
// either puts a complete copy in place or leaves the DBZ file exactly as it was.

#include "backup/Backup.h"

#include "BookTest.h"
#include "io/Clock.h"
#include "io/FileSystem.h"
#include "text/Cp949.h"

#include <QDir>
#include <QFile>

#include <sys/stat.h>

namespace backup = vexal::backup;
namespace io = vexal::io;
namespace text = vexal::text;
namespace vt = vexal::testing;
using backup::BackupOutcome;
using backup::RestoreOutcome;
using vt::readFile;
using vt::writeFile;

namespace {

// Sets the clock to a day for the life of the object.
class FixedDay {
public:
    explicit FixedDay(const QDate &day) { set(day); }
    // A null QDateTime ends the fixed day, so a test that runs later does not inherit this one's
    // date.
    ~FixedDay() { io::Clock::setFixed(QDateTime()); }
    // The names expected from a backup hold only year, month and day, so the hour is arbitrary.
    // Calling this again moves the same clock to another day, which lets one test make backups on
    // several days.
    void set(const QDate &day) { io::Clock::setFixed(QDateTime(day, QTime(10, 0))); }
};

// Fixture for the tests that need a real book. The working folder, the DBZ path, the store and the
// readers of the book and of the folder come from the base class; this class adds the fixed day
// and short ways to the BackUp folder and its list.
class BackupTest : public vt::BookTest {
protected:
    void SetUp() override
    {
        // The base has to set up first, because makeBook writes into what it prepares.
        BookTest::SetUp();
        // Three people is the starting size. Tests that must tell an old copy from a new one write
        // a book of another size, so the two differ in their bytes.
        makeBook(vt::numberedBook(3));
    }

    QString work() const { return dir.path(); }
    QString inWork(const QString &name) const { return dir.filePath(name); }
    // Spells the folder exactly as a new backup creates it. The test with a folder in another
    // letter case goes through inWork instead.
    QString inBackUp(const QString &name) const { return dir.filePath(QStringLiteral("BackUp/") + name); }
    // Gives the raw bytes rather than parsed lines, so the checks also cover the line breaks.
    QByteArray list() const { return readFile(inWork(QStringLiteral("Backup.DBT"))); }
    // Lists what is really in the folder. Comparing the whole list, not just asking for one name,
    // also catches a temporary file left behind.
    QStringList backups() const { return vt::filesIn(inWork(QStringLiteral("BackUp"))); }

    // Built with the fixture, before SetUp runs, so the day is fixed from the start. It gives the
    // name 20000825.DBX that most tests expect.
    FixedDay day{QDate(2000, 8, 25)};
};

TEST(BackupName, IsEightDigitsOfYearMonthAndDay)
{
    const struct {
        QDate date;
        const char *name;
    } cases[] = {
        {QDate(2000, 8, 25), "20000825.DBX"},
        {QDate(2000, 12, 31), "20001231.DBX"},
        {QDate(2001, 1, 1), "20010101.DBX"},
        // days that earlier versions named alike ("2001112.DBX", "2001111.DBX")
        {QDate(2001, 1, 12), "20010112.DBX"},
        {QDate(2001, 11, 2), "20011102.DBX"},
        {QDate(2001, 1, 11), "20010111.DBX"},
        {QDate(2001, 11, 1), "20011101.DBX"},
        {QDate(1999, 10, 10), "19991010.DBX"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(backup::backupName(c.date), QString::fromLatin1(c.name))
            << c.date.toString(Qt::ISODate).toStdString();
}

TEST_F(BackupTest, FirstBackupMakesTheFolderCopiesTheFileAndListsIt)
{
    ASSERT_FALSE(QFileInfo::exists(inWork(QStringLiteral("BackUp"))));
    const backup::BackupResult result = backup::makeBackup(store, work());
    ASSERT_EQ(result.outcome, BackupOutcome::Created) << result.error.message().toStdString();
    EXPECT_EQ(result.name, QStringLiteral("20000825.DBX"));
    EXPECT_EQ(readFile(inBackUp(QStringLiteral("20000825.DBX"))), book());
    EXPECT_EQ(backups(), QStringList{QStringLiteral("20000825.DBX")}); // no temporary file left
    EXPECT_EQ(list(), QByteArray("20000825.DBX\r\n"));
    EXPECT_EQ(files(), (QStringList{QStringLiteral("Backup.DBT"), QStringLiteral("VEXAL.DBZ")}));
    EXPECT_EQ(backup::readBackupList(work()), QStringList{QStringLiteral("20000825.DBX")});
}

TEST_F(BackupTest, BackupCopiesEveryByteIncludingATrailingPiece)
{
    const QByteArray odd = vt::numberedBook(2) + QByteArray(100, 'x');
    ASSERT_TRUE(writeFile(path, odd));
    ASSERT_EQ(backup::makeBackup(store, work()).outcome, BackupOutcome::Created);
    EXPECT_EQ(readFile(inBackUp(QStringLiteral("20000825.DBX"))), odd);
}

TEST_F(BackupTest, SecondBackupOfTheDayFindsTheFileAndOverwritesOnlyOnRequest)
{
    ASSERT_EQ(backup::makeBackup(store, work()).outcome, BackupOutcome::Created);
    const QByteArray first = book();
    makeBook(vt::numberedBook(5));

    const backup::BackupResult again = backup::makeBackup(store, work());
    EXPECT_EQ(again.outcome, BackupOutcome::AlreadyExists);
    EXPECT_EQ(readFile(inBackUp(QStringLiteral("20000825.DBX"))), first); // untouched until asked

    ASSERT_TRUE(backup::overwriteBackup(store, again.name, work()).ok());
    EXPECT_EQ(readFile(inBackUp(QStringLiteral("20000825.DBX"))), book());
    EXPECT_EQ(backups(), QStringList{QStringLiteral("20000825.DBX")});
    EXPECT_EQ(list(), QByteArray("20000825.DBX\r\n")); // listed once
}

// A backup whose line was lost (the program stopped between the copy and the list) is listed
// again when it is replaced; a listed one is never listed twice.
TEST_F(BackupTest, ReplacedBackupGetsBackALostLineOnlyOnce)
{
    ASSERT_EQ(backup::makeBackup(store, work()).outcome, BackupOutcome::Created);
    ASSERT_TRUE(writeFile(inWork(QStringLiteral("Backup.DBT")), "19991010.DBX\r\n"));

    ASSERT_TRUE(backup::listBackupIfMissing(QStringLiteral("20000825.DBX"), work()).ok());
    EXPECT_EQ(list(), QByteArray("19991010.DBX\r\n20000825.DBX\r\n"));
    ASSERT_TRUE(backup::listBackupIfMissing(QStringLiteral("20000825.DBX"), work()).ok());
    EXPECT_EQ(list(), QByteArray("19991010.DBX\r\n20000825.DBX\r\n"));
}

// 12 January and 2 November once shared a name, and the later backup asked to overwrite the
// earlier one. Each day now keeps its own copy, both are listed and both restore; the question
// comes only for a second backup on the same day.
TEST_F(BackupTest, DaysThatOnceSharedANameKeepABackupEach)
{
    const struct {
        QDate day;
        int people;
        const char *name;
    } days[] = {
        {QDate(2001, 1, 12), 2, "20010112.DBX"},
        {QDate(2001, 11, 2), 5, "20011102.DBX"},
    };
    for (const auto &d : days) {
        day.set(d.day);
        makeBook(vt::numberedBook(d.people));
        const backup::BackupResult made = backup::makeBackup(store, work());
        ASSERT_EQ(made.outcome, BackupOutcome::Created) << d.name;
        EXPECT_EQ(made.name, QString::fromLatin1(d.name));
    }
    EXPECT_EQ(backup::makeBackup(store, work()).outcome, BackupOutcome::AlreadyExists); // 2 November again
    EXPECT_EQ(backups(), (QStringList{QStringLiteral("20010112.DBX"), QStringLiteral("20011102.DBX")}));
    EXPECT_EQ(list(), QByteArray("20010112.DBX\r\n20011102.DBX\r\n"));

    // A list that also holds a name of the earlier kind: every line restores its own copy.
    ASSERT_TRUE(writeFile(inBackUp(QStringLiteral("2001112.DBX")), vt::numberedBook(1)));
    ASSERT_TRUE(writeFile(inWork(QStringLiteral("Backup.DBT")), "2001112.DBX\r\n" + list()));
    const QStringList listed = backup::readBackupList(work());
    ASSERT_EQ(listed,
              (QStringList{QStringLiteral("2001112.DBX"), QStringLiteral("20010112.DBX"),
                           QStringLiteral("20011102.DBX")}));
    for (const QString &line : listed) {
        const QByteArray saved = readFile(inBackUp(line));
        ASSERT_EQ(backup::restoreBackup(store, line, work()).outcome, RestoreOutcome::Restored)
            << line.toStdString();
        EXPECT_EQ(book(), saved) << line.toStdString();
    }
}

TEST_F(BackupTest, NewNameIsAppendedAfterTheOldBytesExactly)
{
    const struct {
        QByteArray before;
        QByteArray after;
    } cases[] = {
        {"199911.DBX\r\n", "199911.DBX\r\n20000825.DBX\r\n"},
        // a last line without its break gets one, so the new name stays a name of its own
        {"199911.DBX", "199911.DBX\r\n20000825.DBX\r\n"},
        {"a.DBX\nb.DBX\n", "a.DBX\nb.DBX\n20000825.DBX\r\n"},
        {"", "20000825.DBX\r\n"},
    };
    for (const auto &c : cases) {
        ASSERT_TRUE(writeFile(inWork(QStringLiteral("Backup.DBT")), c.before));
        ASSERT_TRUE(backup::appendToBackupList(QStringLiteral("20000825.DBX"), work()).ok());
        EXPECT_EQ(list(), c.after);
    }
}

TEST_F(BackupTest, ExistingFolderAndListDifferingInLetterCaseAreUsed)
{
    ASSERT_TRUE(QDir(work()).mkdir(QStringLiteral("backup")));
    ASSERT_TRUE(writeFile(inWork(QStringLiteral("BACKUP.DBT")), "1.DBX\r\n"));
    ASSERT_TRUE(writeFile(inWork(QStringLiteral("backup/20000825.dbx")), "old"));
    EXPECT_EQ(backup::makeBackup(store, work()).outcome, BackupOutcome::AlreadyExists);
    ASSERT_TRUE(backup::overwriteBackup(store, QStringLiteral("20000825.DBX"), work()).ok());
    EXPECT_EQ(readFile(inWork(QStringLiteral("backup/20000825.dbx"))), book());
    EXPECT_FALSE(QFileInfo::exists(inWork(QStringLiteral("BackUp"))));

    day.set(QDate(2000, 8, 26));
    ASSERT_EQ(backup::makeBackup(store, work()).outcome, BackupOutcome::Created);
    EXPECT_EQ(readFile(inWork(QStringLiteral("BACKUP.DBT"))), QByteArray("1.DBX\r\n20000826.DBX\r\n"));
    EXPECT_FALSE(QFileInfo::exists(inWork(QStringLiteral("Backup.DBT"))));
}

TEST_F(BackupTest, ReadOnlyListKeepsTheBackupAndSaysTheListWasNotUpdated)
{
    const QString listPath = inWork(QStringLiteral("Backup.DBT"));
    ASSERT_TRUE(writeFile(listPath, "199911.DBX\r\n"));
    ASSERT_EQ(::chmod(QFile::encodeName(listPath).constData(), 0444), 0);
    const backup::BackupResult result = backup::makeBackup(store, work());
    ::chmod(QFile::encodeName(listPath).constData(), 0644);

    EXPECT_EQ(result.outcome, BackupOutcome::Created);
    EXPECT_FALSE(result.listUpdate.ok());
    EXPECT_TRUE(result.listUpdate.message().contains(QStringLiteral("Backup.DBT")));
    EXPECT_EQ(readFile(inBackUp(QStringLiteral("20000825.DBX"))), book());
    EXPECT_EQ(list(), QByteArray("199911.DBX\r\n"));
}

TEST_F(BackupTest, ListThatCannotBeRenamedInPlaceKeepsTheBackupAndItsOldLines)
{
    ASSERT_TRUE(writeFile(inWork(QStringLiteral("Backup.DBT")), "199911.DBX\r\n"));
    vt::FaultyFileSystem faulty;
    faulty.failRenameAt = 2; // the backup's own rename is the first
    faulty.failErrno = EIO;
    io::ScopedFileSystem scoped(&faulty);
    const backup::BackupResult result = backup::makeBackup(store, work());

    EXPECT_EQ(result.outcome, BackupOutcome::Created);
    EXPECT_FALSE(result.listUpdate.ok());
    EXPECT_EQ(readFile(inBackUp(QStringLiteral("20000825.DBX"))), book());
    EXPECT_EQ(list(), QByteArray("199911.DBX\r\n"));
    EXPECT_EQ(files(), (QStringList{QStringLiteral("Backup.DBT"), QStringLiteral("VEXAL.DBZ")}));
}

TEST_F(BackupTest, TooLittleRoomWritesNothing)
{
    vt::FaultyFileSystem faulty;
    faulty.free = 2 * book().size(); // equality is too little
    io::ScopedFileSystem scoped(&faulty);
    const backup::BackupResult result = backup::makeBackup(store, work());
    EXPECT_EQ(result.outcome, BackupOutcome::NoRoom);
    EXPECT_EQ(files(), QStringList{QStringLiteral("VEXAL.DBZ")});
    EXPECT_FALSE(QFileInfo::exists(inWork(QStringLiteral("BackUp"))));
    EXPECT_EQ(faulty.opens, 0);
}

TEST_F(BackupTest, FailedCopyLeavesNothingUnderTheBackupNameAndListsNothing)
{
    const struct {
        const char *what;
        int vt::FaultyFileSystem::*step;
    } cases[] = {
        {"write", &vt::FaultyFileSystem::failWriteAt},
        {"fsync", &vt::FaultyFileSystem::failFsyncAt},
        {"rename", &vt::FaultyFileSystem::failRenameAt},
        {"read", &vt::FaultyFileSystem::failReadAt},
    };
    // The folder exists: the first of each step is the copy's own.
    ASSERT_TRUE(QDir(work()).mkdir(QStringLiteral("BackUp")));
    for (const auto &c : cases) {
        vt::FaultyFileSystem faulty;
        faulty.*c.step = 1;
        faulty.failErrno = EIO;
        io::ScopedFileSystem scoped(&faulty);
        const backup::BackupResult result = backup::makeBackup(store, work());
        EXPECT_EQ(result.outcome, BackupOutcome::Failed) << c.what;
        EXPECT_FALSE(result.error.message().isEmpty()) << c.what;
        EXPECT_TRUE(backups().isEmpty()) << c.what << ": " << backups().join(QLatin1Char(' ')).toStdString();
        EXPECT_FALSE(QFileInfo::exists(inWork(QStringLiteral("Backup.DBT")))) << c.what;
    }
}

TEST_F(BackupTest, FailedOverwriteKeepsTheOldBackupWhole)
{
    ASSERT_EQ(backup::makeBackup(store, work()).outcome, BackupOutcome::Created);
    const QByteArray first = book();
    makeBook(vt::numberedBook(7));
    vt::RenameRefused refused;
    io::ScopedFileSystem scoped(&refused);
    EXPECT_FALSE(backup::overwriteBackup(store, QStringLiteral("20000825.DBX"), work()).ok());
    EXPECT_EQ(readFile(inBackUp(QStringLiteral("20000825.DBX"))), first);
    EXPECT_EQ(backups(), QStringList{QStringLiteral("20000825.DBX")});
}

TEST_F(BackupTest, MissingDbzFileFails)
{
    ASSERT_TRUE(QFile::remove(path));
    const backup::BackupResult result = backup::makeBackup(store, work());
    EXPECT_EQ(result.outcome, BackupOutcome::Failed);
    EXPECT_TRUE(result.error.message().contains(QStringLiteral("VEXAL.DBZ")));
    EXPECT_TRUE(backups().isEmpty());
}

TEST_F(BackupTest, BackUpThatIsAFileFails)
{
    ASSERT_TRUE(writeFile(inWork(QStringLiteral("BackUp")), "not a folder"));
    EXPECT_EQ(backup::makeBackup(store, work()).outcome, BackupOutcome::Failed);
    EXPECT_EQ(readFile(inWork(QStringLiteral("BackUp"))), QByteArray("not a folder"));
}

TEST_F(BackupTest, ListIsReadLineByLineInFileOrder)
{
    EXPECT_TRUE(backup::readBackupList(work()).isEmpty()); // missing: nothing, nothing said
    QByteArray bytes = "2000825.DBX\r\n20001231.DBX\nold.DBX\r\r\n";
    bytes += text::toCp949(QStringLiteral("사본.DBX"));
    ASSERT_TRUE(writeFile(inWork(QStringLiteral("Backup.DBT")), bytes));
    EXPECT_EQ(backup::readBackupList(work()),
              (QStringList{QStringLiteral("2000825.DBX"), QStringLiteral("20001231.DBX"),
                           QStringLiteral("old.DBX"), QString(), QStringLiteral("사본.DBX")}));
}

TEST(BackupLine, OnlyAPlainFileNameInsideTheBackupFolderPasses)
{
    const struct {
        const char *line;
        bool plain;
    } cases[] = {
        {"2000825.DBX", true},  {"my copy.DBX", true}, {".hidden", true},        {"", false},
        {"..", false},          {"../x.DBX", false},   {"a/b.DBX", false},       {"a\\b.DBX", false},
        {"/etc/passwd", false}, {"x..DBX", false},     {"..\\VEXAL.DBZ", false}, {"a\tb", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(backup::isPlainBackupName(QString::fromUtf8(c.line)), c.plain) << c.line;
}

TEST_F(BackupTest, RestorePutsACompleteCopyInPlaceAndKeepsTheBookItReplaces)
{
    const QByteArray before = book();
    const QByteArray saved = vt::numberedBook(5);
    ASSERT_TRUE(QDir(work()).mkdir(QStringLiteral("BackUp")));
    ASSERT_TRUE(writeFile(inBackUp(QStringLiteral("2000825.DBX")), saved));
    const backup::RestoreResult result = backup::restoreBackup(store, QStringLiteral("2000825.DBX"), work());
    ASSERT_EQ(result.outcome, RestoreOutcome::Restored) << result.error.message().toStdString();
    EXPECT_EQ(book(), saved);
    EXPECT_EQ(store.recordCount(), 5) << "the store takes the restored file's whole records";
    EXPECT_EQ(readFile(inBackUp(QStringLiteral("2000825.DBX"))), saved); // the backup stays

    // The book replaced is a backup of its own, listed, so that the restore can be undone.
    EXPECT_EQ(result.keptAs, QStringLiteral("20000825-100000.DBX"));
    EXPECT_EQ(readFile(inBackUp(result.keptAs)), before);
    EXPECT_EQ(list(), QByteArray("20000825-100000.DBX\r\n"));
    EXPECT_EQ(files(), (QStringList{QStringLiteral("Backup.DBT"), QStringLiteral("VEXAL.DBZ")}));
    const backup::RestoreResult undone = backup::restoreBackup(store, result.keptAs, work());
    ASSERT_EQ(undone.outcome, RestoreOutcome::Restored) << undone.error.message().toStdString();
    EXPECT_EQ(book(), before);
}

// A backup that is no book (random bytes, a cut-off copy, a field without its end) is refused
// with the reason, and nothing changes: neither the book nor the backups.
TEST_F(BackupTest, RestoreRefusesABackupThatIsNoBook)
{
    const QByteArray before = book();
    ASSERT_TRUE(QDir(work()).mkdir(QStringLiteral("BackUp")));
    QByteArray random(1000, '\0');
    for (int i = 0; i < random.size(); ++i)
        random[i] = static_cast<char>((i * 73 + 11) % 251 + 1);
    QByteArray unended = vt::numberedBook(2);
    unended.replace(0, 11, QByteArray(11, 'x')); // the first Name fills its width without its NUL
    const struct {
        const char *what;
        QByteArray bytes;
        QString said;
    } cases[] = {
        {"random bytes", random, QStringLiteral("항목이 제 너비 안에서 끝나지 않습니다")},
        {"a trailing piece", vt::numberedBook(5) + QByteArray(100, '\0'), QStringLiteral("배수가 아닙니다")},
        {"a field without its end", unended, QStringLiteral("1번째 자료의 Name 항목")},
    };
    for (const auto &c : cases) {
        ASSERT_TRUE(writeFile(inBackUp(QStringLiteral("bad.DBX")), c.bytes));
        const backup::RestoreResult result = backup::restoreBackup(store, QStringLiteral("bad.DBX"), work());
        EXPECT_EQ(result.outcome, RestoreOutcome::NotABook) << c.what;
        EXPECT_TRUE(result.error.message().contains(c.said))
            << c.what << ": " << result.error.message().toStdString();
        EXPECT_EQ(book(), before) << c.what;
        EXPECT_EQ(store.recordCount(), 3) << c.what;
        EXPECT_EQ(backups(), QStringList{QStringLiteral("bad.DBX")}) << c.what << ": nothing kept either";
        EXPECT_EQ(files(), QStringList{QStringLiteral("VEXAL.DBZ")}) << c.what;
    }
}

TEST_F(BackupTest, RestoreRefusesALineThatLeavesTheBackupFolder)
{
    const QByteArray before = book();
    // Real files where the lines point, to show they are never opened.
    ASSERT_TRUE(QDir(work()).mkpath(QStringLiteral("BackUp/a")));
    ASSERT_TRUE(writeFile(inWork(QStringLiteral("x.DBX")), vt::numberedBook(1)));
    ASSERT_TRUE(writeFile(inBackUp(QStringLiteral("a/b.DBX")), vt::numberedBook(1)));
    for (const char *line : {"../x.DBX", "a/b.DBX", "a\\b.DBX", "", ".."}) {
        vt::FaultyFileSystem faulty;
        io::ScopedFileSystem scoped(&faulty);
        const backup::RestoreResult result = backup::restoreBackup(store, QString::fromLatin1(line), work());
        EXPECT_EQ(result.outcome, RestoreOutcome::BadName) << line;
        EXPECT_EQ(faulty.opens, 0) << line;
        EXPECT_EQ(book(), before) << line;
    }
}

TEST_F(BackupTest, RestoreOfAMissingBackupLeavesTheDbzFile)
{
    const QByteArray before = book();
    EXPECT_EQ(backup::restoreBackup(store, QStringLiteral("2000825.DBX"), work()).outcome,
              RestoreOutcome::Missing); // no BackUp folder at all
    ASSERT_TRUE(QDir(work()).mkdir(QStringLiteral("BackUp")));
    const backup::RestoreResult result = backup::restoreBackup(store, QStringLiteral("2000825.DBX"), work());
    EXPECT_EQ(result.outcome, RestoreOutcome::Missing);
    EXPECT_TRUE(result.source.endsWith(QStringLiteral("BackUp/2000825.DBX")));
    EXPECT_EQ(book(), before);
    EXPECT_EQ(files(), QStringList{QStringLiteral("VEXAL.DBZ")});
}

TEST_F(BackupTest, RestoreThatFailsAnyStepLeavesTheOldFileWhole)
{
    const QByteArray before = book();
    ASSERT_TRUE(QDir(work()).mkdir(QStringLiteral("BackUp")));
    ASSERT_TRUE(writeFile(inBackUp(QStringLiteral("2000825.DBX")), vt::numberedBook(9)));
    const struct {
        const char *what;
        int vt::FaultyFileSystem::*step;
    } cases[] = {
        {"open", &vt::FaultyFileSystem::failOpenAt},     {"read", &vt::FaultyFileSystem::failReadAt},
        {"write", &vt::FaultyFileSystem::failWriteAt},   {"fsync", &vt::FaultyFileSystem::failFsyncAt},
        {"rename", &vt::FaultyFileSystem::failRenameAt},
    };
    for (const auto &c : cases) {
        vt::FaultyFileSystem faulty;
        faulty.*c.step = 1;
        faulty.failErrno = EIO;
        io::ScopedFileSystem scoped(&faulty);
        const backup::RestoreResult result =
            backup::restoreBackup(store, QStringLiteral("2000825.DBX"), work());
        EXPECT_EQ(result.outcome, RestoreOutcome::Failed) << c.what;
        EXPECT_FALSE(result.error.message().isEmpty()) << c.what;
        EXPECT_EQ(book(), before) << c.what;
        EXPECT_EQ(store.recordCount(), 3) << c.what;
        EXPECT_EQ(files(), QStringList{QStringLiteral("VEXAL.DBZ")}) << c.what;
    }
    vt::RenameRefused refused;
    io::ScopedFileSystem scoped(&refused);
    EXPECT_EQ(backup::restoreBackup(store, QStringLiteral("2000825.DBX"), work()).outcome,
              RestoreOutcome::Failed);
    EXPECT_EQ(book(), before);
}

} // namespace

namespace {

// A half-written last record is kept aside, by the book's name and the time, once.
TEST_F(BackupTest, AHalfWrittenLastRecordIsKeptAsideOnce)
{
    const QByteArray whole = vt::numberedBook(4);
    const QByteArray piece = vt::numberedBook(5).mid(4 * vexal::store::kRecordSize, 400);
    makeBook(whole + piece);
    const backup::KeptPiece kept = backup::keepTrailingPiece(store, work());
    ASSERT_TRUE(kept.status.ok()) << kept.status.message().toStdString();
    EXPECT_EQ(kept.bytes, 400);
    EXPECT_TRUE(kept.newlyKept);
    EXPECT_EQ(kept.path, inBackUp(QFileInfo(store.fileName()).completeBaseName() + "-20000825-100000.piece"));
    EXPECT_EQ(readFile(kept.path), piece);
    EXPECT_TRUE(backup::keptPieceText(kept, store.fileName()).contains(QStringLiteral("400바이트")));
    EXPECT_EQ(readFile(store.fileName()), whole + piece) << "the book itself is left as it is";

    // Asked again (the program started once more): the same piece is not kept or told twice.
    const backup::KeptPiece again = backup::keepTrailingPiece(store, work());
    EXPECT_FALSE(again.newlyKept);
    EXPECT_EQ(again.path, kept.path);
    EXPECT_TRUE(backup::keptPieceText(again, store.fileName()).isEmpty());
    EXPECT_EQ(backups().size(), 1);

    // A book of whole records has no piece.
    makeBook(whole);
    const backup::KeptPiece none = backup::keepTrailingPiece(store, work());
    EXPECT_EQ(none.bytes, 0);
    EXPECT_TRUE(backup::keptPieceText(none, store.fileName()).isEmpty());
}

} // namespace
