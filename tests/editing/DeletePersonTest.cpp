// Deleting a person: the record goes, every other record keeps its bytes and order, and a
// delete that cannot finish leaves the old file and the count as they were.
#include "editing/DeletePerson.h"

#include "BookTest.h"
#include "io/FileSystem.h"

#include <ostream>

using namespace vexal::editing;
using namespace vexal::store;
using namespace vexal::testing;
using vexal::io::ScopedFileSystem;

namespace {

QByteArray without(const QByteArray &bytes, qint64 index)
{
    QByteArray rest = bytes;
    rest.remove(index * kRecordSize, kRecordSize);
    return rest;
}

const QStringList kOnlyTheBook{QStringLiteral("VEXAL.DBZ")};

} // namespace

class DeleteTest : public BookTest { };

struct DeleteCase {
    int records;
    qint64 index;
};

std::ostream &operator<<(std::ostream &os, const DeleteCase &c)
{
    return os << "record " << c.index << " of " << c.records;
}

class DeletePositions : public DeleteTest, public ::testing::WithParamInterface<DeleteCase> { };

TEST_P(DeletePositions, DropsExactlyThatRecord)
{
    const DeleteCase c = GetParam();
    const QByteArray old = numberedBook(c.records);
    makeBook(old);
    int served = 0;
    vexal::io::Pump pump([&] { ++served; }, 0);

    const DeleteResult r = deletePerson(store, c.index, recordFrom(old, c.index), &pump);

    ASSERT_EQ(r.outcome, DeleteOutcome::Deleted) << r.error.toStdString();
    EXPECT_TRUE(book() == without(old, c.index));
    EXPECT_EQ(store.recordCount(), c.records - 1);
    EXPECT_EQ(r.recordCount, c.records - 1);
    EXPECT_EQ(files(), kOnlyTheBook) << "no temporary file is left";
    if (c.records > 1) {
        EXPECT_GT(served, 0) << "the windows are served during the copy";
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, DeletePositions,
                         ::testing::Values(DeleteCase{3, 0}, DeleteCase{3, 1}, DeleteCase{3, 2},
                                           DeleteCase{1, 0},   // the only record: an empty file is left
                                           DeleteCase{20, 15}, // first row of the second page of fifteen
                                           DeleteCase{1500, 1499}));

TEST_F(DeleteTest, AnIndexThatNamesNoRecordChangesNothing)
{
    const QByteArray old = numberedBook(3);
    makeBook(old);
    for (const qint64 index : {qint64(-1), qint64(3), qint64(1000)}) {
        const DeleteResult r = deletePerson(store, index, recordFrom(old, 0));
        EXPECT_EQ(r.outcome, DeleteOutcome::NoRecord) << index;
        EXPECT_EQ(store.recordCount(), 3);
        EXPECT_EQ(r.recordCount, 3);
    }
    // The list still shows five records, but the file lost two of them meanwhile: the
    // position is gone, which is a change by another program.
    makeBook(numberedBook(5));
    changeBook(old);
    EXPECT_EQ(deletePerson(store, 4, numberedPerson(4)).outcome, DeleteOutcome::Changed);
    EXPECT_EQ(store.recordCount(), 5);

    EXPECT_TRUE(book() == old);
    EXPECT_EQ(files(), kOnlyTheBook);
}

TEST_F(DeleteTest, TooLittleRoomIsCheckedBeforeAnythingElse)
{
    const QByteArray old = numberedBook(2);
    makeBook(old);
    FaultyFileSystem fs;
    fs.free = 2 * old.size(); // equality is too little
    ScopedFileSystem scoped(&fs);

    EXPECT_EQ(deletePerson(store, 0, recordFrom(old, 0)).outcome, DeleteOutcome::NoRoom);
    EXPECT_EQ(deletePerson(store, -1, recordFrom(old, 0)).outcome, DeleteOutcome::NoRoom)
        << "before the selection";
    EXPECT_EQ(fs.opens, 0);
    EXPECT_TRUE(book() == old);
    EXPECT_EQ(store.recordCount(), 2);

    fs.free = 2 * old.size() + 1;
    EXPECT_EQ(deletePerson(store, 0, recordFrom(old, 0)).outcome, DeleteOutcome::Deleted);
    EXPECT_TRUE(book() == without(old, 0));
}

struct FailCase {
    const char *what;
    int records;
    void (*arm)(FaultyFileSystem &);
    int error;
    const char *step; // named in the message
};

std::ostream &operator<<(std::ostream &os, const FailCase &c)
{
    return os << c.what;
}

class FailedDelete : public DeleteTest, public ::testing::WithParamInterface<FailCase> { };

TEST_P(FailedDelete, KeepsTheFileAndTheCount)
{
    const FailCase &c = GetParam();
    const QByteArray old = numberedBook(c.records);
    makeBook(old);
    {
        FaultyFileSystem fs;
        fs.failErrno = c.error;
        c.arm(fs);
        ScopedFileSystem scoped(&fs);
        const DeleteResult r = deletePerson(store, 1, recordFrom(old, 1));
        EXPECT_EQ(r.outcome, DeleteOutcome::Failed);
        EXPECT_TRUE(r.error.contains(QLatin1String(c.step))) << r.error.toStdString();
        EXPECT_TRUE(r.error.contains(vexal::io::errorText(c.error))) << r.error.toStdString();
        EXPECT_EQ(r.recordCount, c.records);
    }
    EXPECT_TRUE(book() == old) << "the DBZ file changed";
    EXPECT_EQ(store.recordCount(), c.records) << "the count must stay true to the file";
    EXPECT_EQ(files(), kOnlyTheBook);

    // Nothing is left in the way of the next attempt.
    ASSERT_EQ(deletePerson(store, 1, recordFrom(old, 1)).outcome, DeleteOutcome::Deleted);
    EXPECT_TRUE(book() == without(old, 1));
    EXPECT_EQ(store.recordCount(), c.records - 1);
}

INSTANTIATE_TEST_SUITE_P(
    Steps, FailedDelete,
    ::testing::Values(FailCase{"rename refused (file in use)", 3,
                               [](FaultyFileSystem &fs) { fs.failRenameAt = 1; }, EBUSY, "rename"},
                      FailCase{"fsync", 3, [](FaultyFileSystem &fs) { fs.failFsyncAt = 1; }, EIO, "fsync"},
                      FailCase{"temporary file cannot be created", 3,
                               [](FaultyFileSystem &fs) {
                                   fs.failOpenOnlyFor = QStringLiteral("Temporary.wrt");
                                   fs.failOpenAt = 1;
                               },
                               EACCES, "Temporary.wrt"},
                      FailCase{"disk full half way", 1500,
                               [](FaultyFileSystem &fs) {
                                   fs.maxWrite = 100000;
                                   fs.failWriteAt = 5;
                               },
                               ENOSPC, "write"},
                      FailCase{"old file unreadable half way", 1500,
                               [](FaultyFileSystem &fs) {
                                   fs.failReadsAfterOpening = QStringLiteral("Temporary.wrt");
                                   fs.failReadAt = 2;
                               },
                               EIO, "VEXAL.DBZ"}));

TEST_F(DeleteTest, AFailedFolderSyncAfterTheRenameStillCountsAsDeleted)
{
    // The new file is complete and in place once renamed; only its durability against a power
    // cut is in doubt, so the delete has happened and the count follows the file.
    const QByteArray old = numberedBook(3);
    makeBook(old);
    FaultyFileSystem fs;
    fs.failFolderSyncAt = 1;
    fs.failErrno = EIO;
    ScopedFileSystem scoped(&fs);

    const DeleteResult r = deletePerson(store, 0, recordFrom(old, 0));
    EXPECT_EQ(r.outcome, DeleteOutcome::Deleted);
    EXPECT_TRUE(book() == without(old, 0));
    EXPECT_EQ(store.recordCount(), 2);
    EXPECT_EQ(r.recordCount, 2);
}

// Another program changed the file after the list was read: the position the user chose now
// holds someone else, or nobody. Nothing is written and the outcome says so.
struct ChangedCase {
    const char *what;
    QStringList before; // the book the list was read from
    QStringList now;    // the book when the delete runs
    qint64 index;       // the row chosen in the list
};

std::ostream &operator<<(std::ostream &os, const ChangedCase &c)
{
    return os << c.what;
}

class ChangedBook : public DeleteTest, public ::testing::WithParamInterface<ChangedCase> { };

TEST_P(ChangedBook, WritesNothing)
{
    const ChangedCase &c = GetParam();
    const QByteArray seen = bookOf(c.before);
    makeBook(seen);
    const PersonRecord chosen = recordFrom(seen, c.index);
    const QByteArray changed = bookOf(c.now);
    ASSERT_TRUE(writeFile(path, changed));

    const DeleteResult r = deletePerson(store, c.index, chosen);

    EXPECT_EQ(r.outcome, DeleteOutcome::Changed) << r.error.toStdString();
    EXPECT_TRUE(book() == changed) << "the other program's book must stay as it is";
    EXPECT_EQ(files(), kOnlyTheBook) << "the temporary file is removed";
    EXPECT_EQ(store.recordCount(), c.before.size());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ChangedBook,
    ::testing::Values(ChangedCase{"someone added X in front", {"A", "B", "C"}, {"X", "A", "B", "C"}, 1},
                      ChangedCase{"someone deleted A", {"A", "B", "C"}, {"B", "C"}, 1},
                      ChangedCase{"the last row is gone", {"A", "B", "C"}, {"A", "B"}, 2},
                      ChangedCase{"the person was edited elsewhere", {"A", "B", "C"}, {"A", "B2", "C"}, 1}));

TEST_F(DeleteTest, RecordsAddedBehindTheChosenOneDoNotStopTheDelete)
{
    // The check is on the record at the position the list gives: when the file holds the very
    // record there, the delete goes ahead, also when records behind it were added meanwhile.
    const QByteArray seen = bookOf({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
    makeBook(seen);
    const QByteArray grown = seen + bytesOf(personNamed(QStringLiteral("D")));
    ASSERT_TRUE(writeFile(path, grown));

    const DeleteResult r = deletePerson(store, 1, recordFrom(seen, 1));

    ASSERT_EQ(r.outcome, DeleteOutcome::Deleted) << r.error.toStdString();
    EXPECT_TRUE(book() == without(grown, 1)) << "D, added behind, is kept";
    EXPECT_EQ(store.recordCount(), 3);
}
