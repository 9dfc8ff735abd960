// The saves behind the add and edit dialogs and the input byte limits, without windows.

#include "editing/UpdatePerson.h"

#include "TestBook.h"
#include "store/PersonStore.h"

#include <QTemporaryDir>

#include <cerrno>
#include <ostream>

#include <gtest/gtest.h>

namespace editing = vexal::editing;
namespace io = vexal::io;
namespace store = vexal::store;
namespace vt = vexal::testing;
using editing::SaveOutcome;
using editing::SaveResult;
using store::Field;

namespace {

struct FitCase {
    const char *what;
    const char16_t *text;
    int start, end, maxBytes;
    bool memo;
    int kept;
};

class FitInsertion : public ::testing::TestWithParam<FitCase> { };

TEST_P(FitInsertion, KeepsTheHeadOfTheInsertedText)
{
    const FitCase &c = GetParam();
    EXPECT_EQ(editing::fitInsertion(QString::fromUtf16(c.text), c.start, c.end, c.maxBytes, c.memo), c.kept)
        << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FitInsertion,
    ::testing::Values(FitCase{"fits", u"가나다라마", 0, 5, 10, false, 5},
                      FitCase{"one syllable too many", u"가나다라마바", 0, 6, 10, false, 5},
                      FitCase{"no half syllable", u"abc가나다라", 3, 7, 10, false, 6},
                      FitCase{"inserted in front", u"마바가나다라", 0, 2, 10, false, 1},
                      FitCase{"text behind the insertion stays", u"a가나다라b", 1, 5, 6, false, 3},
                      FitCase{"nothing of it fits", u"가나다라마x", 5, 6, 10, false, 5},
                      FitCase{"memo line break counts two", u"가\n", 1, 2, 3, true, 1},
                      FitCase{"plain line break counts one", u"가\n", 1, 2, 3, false, 2},
                      FitCase{"already over, nothing inserted", u"가나다", 3, 3, 2, false, 3}));

// A DBZ file of names in a temporary working folder, and a store on it.
class Saves : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_previous = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(m_dir.path()));
        m_old = vt::bookOf({QStringLiteral("가"), QStringLiteral("나"), QStringLiteral("다")});
        ASSERT_TRUE(vt::writeFile(QStringLiteral("Vexal.DBZ"), m_old));
        ASSERT_EQ(m_store.countRecords().count, 3);
    }
    void TearDown() override { QDir::setCurrent(m_previous); }

    static store::PersonInput named(const QString &name)
    {
        store::PersonInput input = store::untouchedInput();
        input.Name = name;
        return input;
    }
    SaveResult add(const QString &name)
    {
        return editing::saveNewPerson(m_store, named(name), vt::fixedTime());
    }
    // The edit dialog's save of the record it opened with, read from the file as it is now.
    SaveResult update(qint64 index, const QString &name)
    {
        return editing::updatePerson(m_store, index, opened(index), named(name), vt::fixedTime());
    }
    store::PersonRecord opened(qint64 index) const
    {
        const QByteArray bytes = file();
        return index >= 0 && (index + 1) * store::kRecordSize <= bytes.size() ? vt::recordFrom(bytes, index)
                                                                              : store::PersonRecord{};
    }
    // Replaces the fixture's book and counts it, as the main window does before any command.
    void makeBook(const QByteArray &bytes)
    {
        ASSERT_TRUE(vt::writeFile(QStringLiteral("Vexal.DBZ"), bytes));
        m_old = bytes;
        m_store.countRecords();
    }
    QByteArray file() const { return vt::readFile(QStringLiteral("Vexal.DBZ")); }
    QStringList files() const { return vt::filesIn(m_dir.path()); }

    QTemporaryDir m_dir;
    QString m_previous;
    QByteArray m_old;
    store::PersonStore m_store{QStringLiteral("Vexal.DBZ")};
};

TEST_F(Saves, AddToAnEmptyFileWritesExactlyOneRecord)
{
    makeBook(QByteArray());
    const SaveResult result = add(QStringLiteral("홍길동"));
    ASSERT_EQ(result.outcome, SaveOutcome::Saved) << result.error.toStdString();
    EXPECT_EQ(result.recordCount, 1);
    EXPECT_EQ(m_store.recordCount(), 1) << "the store takes the new file's count";
    EXPECT_EQ(file(), vt::bytesOf(vt::personNamed(QStringLiteral("홍길동"))));
    EXPECT_EQ(file().size(), store::kRecordSize);
    EXPECT_EQ(files(), QStringList{QStringLiteral("Vexal.DBZ")});
}

TEST_F(Saves, AddPutsTheNewPersonFirstAndTheOthersUnchangedBehind)
{
    // Records with bytes behind their NULs that the program would not write itself: they must
    // be carried over as they are.
    QByteArray old = vt::numberedBook(5);
    for (int i = 0; i < 5; ++i)
        old[i * store::kRecordSize + 500] = static_cast<char>(0xA0 + i);
    makeBook(old);
    store::PersonInput input = named(QStringLiteral("홍길동"));
    input.Email = QStringLiteral("hong@example.com");
    const SaveResult result = editing::saveNewPerson(m_store, input, vt::fixedTime());
    ASSERT_EQ(result.outcome, SaveOutcome::Saved) << result.error.toStdString();
    EXPECT_EQ(result.recordCount, 6);
    const QByteArray bytes = file();
    ASSERT_EQ(bytes.size(), 6 * store::kRecordSize);
    const store::PersonRecord first = vt::recordFrom(bytes);
    EXPECT_EQ(store::fieldText(first, Field::Name), QStringLiteral("홍길동"));
    EXPECT_EQ(store::fieldText(first, Field::Email), QStringLiteral("hong@example.com"));
    EXPECT_EQ(store::fieldText(first, Field::Date), QStringLiteral("2000년 8월 5일 14시 3분 9초 "));
    EXPECT_EQ(bytes.mid(store::kRecordSize), old);
    EXPECT_EQ(files(), QStringList{QStringLiteral("Vexal.DBZ")});
}

TEST_F(Saves, AddKeepsRecordsAppendedAfterTheCount)
{
    makeBook(vt::numberedBook(2));
    const QByteArray grown = vt::numberedBook(3); // another program added P2 since the count
    ASSERT_TRUE(vt::writeFile(QStringLiteral("Vexal.DBZ"), grown));
    const SaveResult result = add(QStringLiteral("홍길동"));
    ASSERT_EQ(result.outcome, SaveOutcome::Saved) << result.error.toStdString();
    EXPECT_EQ(result.recordCount, 4);
    EXPECT_EQ(m_store.recordCount(), 4);
    EXPECT_EQ(file().mid(store::kRecordSize), grown);
}

TEST_F(Saves, AddRefusesAnEmptyNameAndLeavesNothingBehind)
{
    // Control characters are dropped before the name is looked at.
    for (const QString &name : {QString(), QStringLiteral("\t\x7F")})
        EXPECT_EQ(add(name).outcome, SaveOutcome::EmptyName) << name.toStdString();
    EXPECT_EQ(file(), m_old);
    EXPECT_EQ(files(), QStringList{QStringLiteral("Vexal.DBZ")});

    EXPECT_EQ(add(QStringLiteral(" ")).outcome, SaveOutcome::Saved) << "a name of blanks counts as present";
}

TEST_F(Saves, AddRefusesAKnownNameButTakesOneDifferingInCase)
{
    makeBook(vt::bookOf({QStringLiteral("Kim"), QStringLiteral("홍길동")}));
    EXPECT_EQ(add(QStringLiteral("홍길동")).outcome, SaveOutcome::KnownName);
    EXPECT_EQ(m_store.recordCount(), 2) << "a refused save leaves the count";
    EXPECT_EQ(file(), m_old);
    EXPECT_EQ(files(), QStringList{QStringLiteral("Vexal.DBZ")});
    EXPECT_EQ(add(QStringLiteral("KIM")).outcome, SaveOutcome::Saved);
}

TEST_F(Saves, AddOverwritesALeftoverTemporaryFile)
{
    ASSERT_TRUE(vt::writeFile(editing::kAddTempName, QByteArray(5000, 'L')));
    ASSERT_EQ(add(QStringLiteral("라")).outcome, SaveOutcome::Saved);
    EXPECT_EQ(file(), vt::bytesOf(vt::personNamed(QStringLiteral("라"))) + m_old);
    EXPECT_EQ(files(), QStringList{QStringLiteral("Vexal.DBZ")});
}

TEST_F(Saves, AddSurvivesShortWrites)
{
    makeBook(vt::numberedBook(40));
    vt::FaultyFileSystem fs;
    fs.maxWrite = 1000; // the system takes a little at a time
    io::ScopedFileSystem scoped(&fs);
    const SaveResult result = add(QStringLiteral("라"));
    ASSERT_EQ(result.outcome, SaveOutcome::Saved) << result.error.toStdString();
    EXPECT_GT(fs.writes, 30);
    EXPECT_EQ(file(), vt::bytesOf(vt::personNamed(QStringLiteral("라"))) + m_old);
}

TEST_F(Saves, EditPutsTheRecordFirstAndTakesNoNameCheck)
{
    // A name another record carries is stored; so is an empty one.
    ASSERT_EQ(update(2, QStringLiteral("가")).outcome, SaveOutcome::Saved);
    EXPECT_EQ(file(), vt::bookOf({QStringLiteral("가"), QStringLiteral("가"), QStringLiteral("나")}));
    const SaveResult empty = update(1, QString());
    ASSERT_EQ(empty.outcome, SaveOutcome::Saved);
    EXPECT_EQ(empty.recordCount, 3);
    EXPECT_EQ(file(), vt::bookOf({QString(), QStringLiteral("가"), QStringLiteral("나")}));
    EXPECT_EQ(files(), QStringList{QStringLiteral("Vexal.DBZ")});
}

TEST_F(Saves, EditOfAPositionBeyondTheCountWritesNothing)
{
    for (const qint64 index : {qint64(-1), qint64(3)}) {
        const SaveResult result = update(index, QStringLiteral("라"));
        EXPECT_EQ(result.outcome, SaveOutcome::Failed) << index;
        EXPECT_FALSE(result.error.isEmpty());
    }
    EXPECT_EQ(file(), m_old);
}

// Another program changed the file while the dialog was open: the position now holds someone
// else, or nobody. Nothing is written, the temporary file is removed, and the outcome says so.
TEST_F(Saves, EditOfARecordChangedByAnotherProgramWritesNothing)
{
    const auto bookOf = [](std::initializer_list<const char *> names) {
        QStringList list;
        for (const char *name : names)
            list << QString::fromUtf8(name);
        return vt::bookOf(list);
    };
    struct Case {
        const char *what;
        QByteArray now;
    };
    // The dialog opened on 나, row 1 of [가, 나, 다].
    const Case cases[] = {
        {"someone added 라 in front", bookOf({"라", "가", "나", "다"})},
        {"someone deleted 가", bookOf({"나", "다"})},
        {"the book shrank to one person", bookOf({"가"})},
        {"나 was edited elsewhere", bookOf({"가", "나나", "다"})},
    };
    for (const Case &c : cases) {
        makeBook(bookOf({"가", "나", "다"}));
        const store::PersonRecord seen = opened(1);
        ASSERT_TRUE(vt::writeFile(QStringLiteral("Vexal.DBZ"), c.now));

        const SaveResult result =
            editing::updatePerson(m_store, 1, seen, named(QStringLiteral("나영")), vt::fixedTime());

        EXPECT_EQ(result.outcome, SaveOutcome::BookChanged) << c.what;
        EXPECT_FALSE(result.error.isEmpty()) << c.what;
        EXPECT_EQ(file(), c.now) << c.what;
        EXPECT_EQ(files(), QStringList{QStringLiteral("Vexal.DBZ")}) << c.what;
    }

    // Unchanged, the same save goes through.
    makeBook(bookOf({"가", "나", "다"}));
    ASSERT_EQ(
        editing::updatePerson(m_store, 1, opened(1), named(QStringLiteral("나영")), vt::fixedTime()).outcome,
        SaveOutcome::Saved);
    EXPECT_EQ(file(), bookOf({"나영", "가", "다"}));
}

TEST_F(Saves, TooLittleRoomWritesNothing)
{
    vt::FaultyFileSystem fs;
    fs.free = 2 * m_old.size(); // equal is too little
    io::ScopedFileSystem scoped(&fs);
    EXPECT_EQ(add(QStringLiteral("라")).outcome, SaveOutcome::NoRoom);
    EXPECT_EQ(update(0, QStringLiteral("라")).outcome, SaveOutcome::NoRoom);
    EXPECT_EQ(fs.opens, 0);
    EXPECT_EQ(file(), m_old);
}

TEST_F(Saves, UnencodableInputIsNamedInInputOrder)
{
    store::PersonInput input = named(QStringLiteral("라"));
    input.Memo = QStringLiteral("memo \U0001F600");
    input.Age = QStringLiteral("\u0E01"); // Thai: no CP949 form
    input.Phone = QStringLiteral("\u0E02");
    for (const SaveResult &result : {editing::saveNewPerson(m_store, input, vt::fixedTime()),
                                     editing::updatePerson(m_store, 0, opened(0), input, vt::fixedTime())}) {
        EXPECT_EQ(result.outcome, SaveOutcome::Unencodable);
        EXPECT_EQ(result.field, Field::Age); // shown before the telephone number
        EXPECT_EQ(result.characters, QStringLiteral("\u0E01"));
    }
    EXPECT_TRUE(
        editing::unencodableText(Field::Age, QStringLiteral("\u0E01")).contains(QStringLiteral("\"나 이\"")));
    EXPECT_EQ(file(), m_old);
    EXPECT_EQ(files(), QStringList{QStringLiteral("Vexal.DBZ")});
}

// Text beyond a field's room (put in past the dialogs' limits, by an accessibility tool for
// example) is refused by both saves with the input and both sizes named, never stored cut.
TEST_F(Saves, InputLongerThanItsFieldIsRefusedNotCut)
{
    const auto room = [](Field f) { return store::fieldInfo(f).size - 1; };
    struct LengthCase {
        Field field;
        QString text;
        int bytes; // 0: fits
    };
    const QString hangul = QStringLiteral("가");
    const std::vector<LengthCase> cases = {
        {Field::Email, QString(room(Field::Email), QLatin1Char('a')), 0},
        {Field::Email, QString(room(Field::Email) + 1, QLatin1Char('a')), room(Field::Email) + 1},
        {Field::Address, hangul.repeated(room(Field::Address) / 2), 0},
        {Field::Address, hangul.repeated(room(Field::Address) / 2 + 1), (room(Field::Address) / 2 + 1) * 2},
        // A line break is stored as CR LF: two bytes.
        {Field::Memo, QString(room(Field::Memo) - 2, QLatin1Char('a')) + QLatin1Char('\n'), 0},
        {Field::Memo, QString(room(Field::Memo) - 1, QLatin1Char('a')) + QLatin1Char('\n'),
         room(Field::Memo) + 1},
    };
    for (const LengthCase &c : cases) {
        SCOPED_TRACE(store::fieldInfo(c.field).name);
        SCOPED_TRACE(c.bytes);
        store::PersonInput input = named(QStringLiteral("라"));
        input[c.field] = c.text;
        const SaveResult update = editing::updatePerson(m_store, 0, opened(0), input, vt::fixedTime());
        if (c.bytes == 0) {
            EXPECT_EQ(update.outcome, SaveOutcome::Saved);
            EXPECT_EQ(m_store.recordCount(), update.recordCount);
            EXPECT_EQ(store::plainField(opened(0), c.field).size(), room(c.field));
            continue;
        }
        const QByteArray before = file();
        for (const SaveResult &result : {editing::saveNewPerson(m_store, input, vt::fixedTime()), update}) {
            EXPECT_EQ(result.outcome, SaveOutcome::TooLong);
            EXPECT_EQ(result.field, c.field);
            EXPECT_EQ(result.bytes, c.bytes);
            EXPECT_EQ(result.limit, room(c.field));
        }
        EXPECT_EQ(file(), before);
    }
    // Several too long: the first in the dialogs' order is named.
    store::PersonInput input = named(QStringLiteral("라"));
    input.Memo = QString(room(Field::Memo) + 1, QLatin1Char('m'));
    input.Age = QString(room(Field::Age) + 1, QLatin1Char('9'));
    EXPECT_EQ(editing::saveNewPerson(m_store, input, vt::fixedTime()).field, Field::Age);
    EXPECT_TRUE(editing::tooLongText(Field::Age, 9, 3).contains(QStringLiteral("\"나 이\"")));
}

// Whatever step fails, the DBZ file is the old one, the report names the step and the
// system's reason, no temporary file is left behind and nothing stands in the way of the
// next attempt.
struct FaultCase {
    const char *what;
    bool edit;   // the edit of record 1, else the add
    int records; // in the old file; 0: the fixture's three
    void (*arm)(vt::FaultyFileSystem &);
    int error;
    const char *step; // named in the report
    SaveOutcome expected;
};

std::ostream &operator<<(std::ostream &os, const FaultCase &c)
{
    return os << c.what;
}

class SaveFaults : public Saves, public ::testing::WithParamInterface<FaultCase> {
protected:
    SaveResult save()
    {
        return GetParam().edit ? update(1, QStringLiteral("라")) : add(QStringLiteral("라"));
    }
};

TEST_P(SaveFaults, LeaveTheOldFileWhole)
{
    const FaultCase &c = GetParam();
    if (c.records)
        makeBook(vt::numberedBook(c.records));
    SaveResult result;
    {
        vt::FaultyFileSystem fs;
        fs.failErrno = c.error;
        c.arm(fs);
        io::ScopedFileSystem scoped(&fs);
        result = save();
    }
    EXPECT_EQ(result.outcome, c.expected);
    EXPECT_TRUE(result.error.contains(QLatin1String(c.step))) << result.error.toStdString();
    EXPECT_TRUE(result.error.contains(io::errorText(c.error))) << result.error.toStdString();
    EXPECT_TRUE(file() == m_old) << "the DBZ file changed";
    EXPECT_EQ(files(), QStringList{QStringLiteral("Vexal.DBZ")});

    const SaveResult again = save();
    ASSERT_EQ(again.outcome, SaveOutcome::Saved) << again.error.toStdString();
    const QByteArray front = vt::bytesOf(vt::personNamed(QStringLiteral("라")));
    const QByteArray others =
        c.edit ? m_old.left(store::kRecordSize) + m_old.mid(2 * store::kRecordSize) : m_old;
    EXPECT_TRUE(file() == front + others);
}

// More than 1 MiB of records makes the writer write twice, once while copying and once when
// the file is put in place.
constexpr int kLargeBook = 1500;

INSTANTIATE_TEST_SUITE_P(
    Steps, SaveFaults,
    ::testing::Values(FaultCase{"add: temporary file cannot be created", false, 0,
                                [](vt::FaultyFileSystem &fs) {
                                    fs.failOpenOnlyFor = editing::kAddTempName;
                                    fs.failOpenAt = 1;
                                },
                                EACCES, "Temporary.tmp", SaveOutcome::OpenFailed},
                      FaultCase{"add: name check read", false, 0,
                                [](vt::FaultyFileSystem &fs) { fs.failReadAt = 1; }, EIO, "Vexal.DBZ",
                                SaveOutcome::Failed},
                      // the name check reads both blocks first; then the copy's second block cannot be read
                      FaultCase{"add: copy read", false, kLargeBook,
                                [](vt::FaultyFileSystem &fs) { fs.failReadAt = 4; }, EIO, "Vexal.DBZ",
                                SaveOutcome::Failed},
                      FaultCase{"add: write, disk full", false, 0,
                                [](vt::FaultyFileSystem &fs) { fs.failWriteAt = 1; }, ENOSPC, "write",
                                SaveOutcome::Failed},
                      FaultCase{"add: write, I/O error", false, 0,
                                [](vt::FaultyFileSystem &fs) { fs.failWriteAt = 1; }, EIO, "write",
                                SaveOutcome::Failed},
                      FaultCase{"add: large book, write while copying", false, kLargeBook,
                                [](vt::FaultyFileSystem &fs) { fs.failWriteAt = 1; }, ENOSPC, "write",
                                SaveOutcome::Failed},
                      FaultCase{"add: large book, last write with part of the file on disk", false,
                                kLargeBook, [](vt::FaultyFileSystem &fs) { fs.failWriteAt = 2; }, ENOSPC,
                                "write", SaveOutcome::Failed},
                      FaultCase{"add: fsync", false, 0, [](vt::FaultyFileSystem &fs) { fs.failFsyncAt = 1; },
                                EIO, "fsync", SaveOutcome::Failed},
                      FaultCase{"add: fsync of a large book", false, kLargeBook,
                                [](vt::FaultyFileSystem &fs) { fs.failFsyncAt = 1; }, ENOSPC, "fsync",
                                SaveOutcome::Failed},
                      FaultCase{"add: rename", false, 0,
                                [](vt::FaultyFileSystem &fs) { fs.failRenameAt = 1; }, EIO, "rename",
                                SaveOutcome::ReplaceFailed},
                      FaultCase{"edit: temporary file cannot be created", true, 0,
                                [](vt::FaultyFileSystem &fs) {
                                    fs.failOpenOnlyFor = editing::kUpdateTempName;
                                    fs.failOpenAt = 1;
                                },
                                EIO, "TempUpdate.tmp", SaveOutcome::OpenFailed},
                      FaultCase{"edit: copy read", true, 0,
                                [](vt::FaultyFileSystem &fs) { fs.failReadAt = 1; }, EIO, "Vexal.DBZ",
                                SaveOutcome::Failed},
                      FaultCase{"edit: rename", true, 0,
                                [](vt::FaultyFileSystem &fs) { fs.failRenameAt = 1; }, EIO, "rename",
                                SaveOutcome::ReplaceFailed}));

TEST_F(Saves, AFailedFolderSyncAfterTheRenameStillCountsAsSaved)
{
    // Once renamed the new file is complete and in place; only the rename's durability against
    // a power cut is in doubt, so the person has been added.
    SaveResult result;
    {
        vt::FaultyFileSystem fs;
        fs.failFolderSyncAt = 1;
        fs.failErrno = EIO;
        io::ScopedFileSystem scoped(&fs);
        result = add(QStringLiteral("라"));
        EXPECT_EQ(fs.folderSyncs, 1);
    }
    EXPECT_EQ(result.outcome, SaveOutcome::Saved) << result.error.toStdString();
    EXPECT_EQ(result.recordCount, 4);
    EXPECT_EQ(file(), vt::bytesOf(vt::personNamed(QStringLiteral("라"))) + m_old);
    EXPECT_EQ(files(), QStringList{QStringLiteral("Vexal.DBZ")});
}

} // namespace
