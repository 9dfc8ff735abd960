// The saves behind the add and edit dialogs and the input byte limits, without windows.

#include "../store/StoreTestSupport.h"

#include "editing/UpdatePerson.h"
#include "store/PersonStore.h"

#include <QTemporaryDir>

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

class FitInsertion : public ::testing::TestWithParam<FitCase> {};

TEST_P(FitInsertion, KeepsTheHeadOfTheInsertedText)
{
    const FitCase &c = GetParam();
    EXPECT_EQ(editing::fitInsertion(QString::fromUtf16(c.text), c.start, c.end, c.maxBytes, c.memo),
              c.kept)
        << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FitInsertion,
    ::testing::Values(
        FitCase{"fits", u"가나다라마", 0, 5, 10, false, 5},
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
        m_store.DbFileName = QStringLiteral("Vexal.DBZ");
        m_store.RecordCount = 3;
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
        return editing::SaveNewPerson(m_store, named(name), vt::fixedTime());
    }
    SaveResult update(qint64 index, const QString &name)
    {
        return editing::UpdatePerson(m_store, index, named(name), vt::fixedTime());
    }
    QByteArray file() const { return vt::readFile(QStringLiteral("Vexal.DBZ")); }
    QStringList files() const { return vt::filesIn(m_dir.path()); }

    QTemporaryDir m_dir;
    QString m_previous;
    QByteArray m_old;
    store::PersonStore m_store;
};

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
    for (const SaveResult &result : {editing::SaveNewPerson(m_store, input, vt::fixedTime()),
                                     editing::UpdatePerson(m_store, 0, input, vt::fixedTime())}) {
        EXPECT_EQ(result.outcome, SaveOutcome::Unencodable);
        EXPECT_EQ(result.field, Field::Age); // shown before the telephone number
        EXPECT_EQ(result.characters, QStringLiteral("\u0E01"));
    }
    EXPECT_TRUE(editing::unencodableText(Field::Age, QStringLiteral("\u0E01")).contains(QStringLiteral("\"나 이\"")));
    EXPECT_EQ(file(), m_old);
    EXPECT_EQ(files(), QStringList{QStringLiteral("Vexal.DBZ")});
}

// Whatever step fails, the DBZ file is the old one and no temporary file is left behind.
struct FaultCase {
    const char *what;
    bool edit;
    int failOpenAt;       // counted over opens of the temporary file only
    int failReadAt;       // counted over reads after the DBZ file was opened for the copy
    int failRenameAt;
    SaveOutcome expected;
};

class SaveFaults : public Saves, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(SaveFaults, LeaveTheOldFileWhole)
{
    const FaultCase &c = GetParam();
    vt::FaultyFileSystem fs;
    fs.failErrno = EIO;
    if (c.failOpenAt) {
        fs.failOpenOnlyFor = QStringLiteral(".tmp");
        fs.failOpenAt = c.failOpenAt;
    }
    fs.failReadAt = c.failReadAt;
    fs.failRenameAt = c.failRenameAt;
    SaveResult result;
    {
        io::ScopedFileSystem scoped(&fs);
        result = c.edit ? update(1, QStringLiteral("라")) : add(QStringLiteral("라"));
    }
    EXPECT_EQ(result.outcome, c.expected) << c.what;
    EXPECT_FALSE(result.error.isEmpty()) << c.what;
    EXPECT_EQ(file(), m_old) << c.what;
    EXPECT_EQ(files(), QStringList{QStringLiteral("Vexal.DBZ")}) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Steps, SaveFaults,
    ::testing::Values(FaultCase{"add: temporary file", false, 1, 0, 0, SaveOutcome::OpenFailed},
                      FaultCase{"edit: temporary file", true, 1, 0, 0, SaveOutcome::OpenFailed},
                      FaultCase{"add: name check read", false, 0, 1, 0, SaveOutcome::Failed},
                      FaultCase{"edit: copy read", true, 0, 1, 0, SaveOutcome::Failed},
                      FaultCase{"add: rename", false, 0, 0, 1, SaveOutcome::ReplaceFailed},
                      FaultCase{"edit: rename", true, 0, 0, 1, SaveOutcome::ReplaceFailed}));

} // namespace
