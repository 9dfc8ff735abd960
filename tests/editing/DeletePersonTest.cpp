// Deleting a person: the record goes, every other record keeps its bytes and order, and a
// delete that cannot finish leaves the old file and the count as they were.
#include "BookTest.h"

#include "editing/DeletePerson.h"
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

class DeleteTest : public BookTest {};

struct DeleteCase {
    int records;
    qint64 index;
};

std::ostream &operator<<(std::ostream &os, const DeleteCase &c)
{
    return os << "record " << c.index << " of " << c.records;
}

class DeletePositions : public DeleteTest, public ::testing::WithParamInterface<DeleteCase> {};

TEST_P(DeletePositions, DropsExactlyThatRecord)
{
    const DeleteCase c = GetParam();
    const QByteArray old = numberedBook(c.records);
    makeBook(old);
    int served = 0;
    vexal::io::Pump pump([&] { ++served; }, 0);

    const DeleteResult r = DeletePerson(store, c.index, &pump);

    ASSERT_EQ(r.outcome, DeleteOutcome::Deleted) << r.error.toStdString();
    EXPECT_TRUE(book() == without(old, c.index));
    EXPECT_EQ(store.RecordCount, c.records - 1);
    EXPECT_EQ(r.recordCount, c.records - 1);
    EXPECT_EQ(files(), kOnlyTheBook) << "no temporary file is left";
    if (c.records > 1) {
        EXPECT_GT(served, 0) << "the windows are served during the copy";
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, DeletePositions, ::testing::Values(
    DeleteCase{3, 0}, DeleteCase{3, 1}, DeleteCase{3, 2},
    DeleteCase{1, 0},   // the only record: an empty file is left
    DeleteCase{20, 15}, // first row of the second page of fifteen
    DeleteCase{1500, 1499}));

TEST_F(DeleteTest, AnIndexThatNamesNoRecordChangesNothing)
{
    const QByteArray old = numberedBook(3);
    makeBook(old);
    for (const qint64 index : {qint64(-1), qint64(3), qint64(1000)}) {
        const DeleteResult r = DeletePerson(store, index);
        EXPECT_EQ(r.outcome, DeleteOutcome::NoRecord) << index;
        EXPECT_EQ(store.RecordCount, 3);
        EXPECT_EQ(r.recordCount, 3);
    }
    // The list still shows five records, but the file lost two of them meanwhile.
    store.RecordCount = 5;
    EXPECT_EQ(DeletePerson(store, 4).outcome, DeleteOutcome::NoRecord);
    EXPECT_EQ(store.RecordCount, 5);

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

    EXPECT_EQ(DeletePerson(store, 0).outcome, DeleteOutcome::NoRoom);
    EXPECT_EQ(DeletePerson(store, -1).outcome, DeleteOutcome::NoRoom) << "before the selection";
    EXPECT_EQ(fs.opens, 0);
    EXPECT_TRUE(book() == old);
    EXPECT_EQ(store.RecordCount, 2);

    fs.free = 2 * old.size() + 1;
    EXPECT_EQ(DeletePerson(store, 0).outcome, DeleteOutcome::Deleted);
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

class FailedDelete : public DeleteTest, public ::testing::WithParamInterface<FailCase> {};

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
        const DeleteResult r = DeletePerson(store, 1);
        EXPECT_EQ(r.outcome, DeleteOutcome::Failed);
        EXPECT_TRUE(r.error.contains(QLatin1String(c.step))) << r.error.toStdString();
        EXPECT_TRUE(r.error.contains(vexal::io::errorText(c.error))) << r.error.toStdString();
        EXPECT_EQ(r.recordCount, c.records);
    }
    EXPECT_TRUE(book() == old) << "the DBZ file changed";
    EXPECT_EQ(store.RecordCount, c.records) << "the count must stay true to the file";
    EXPECT_EQ(files(), kOnlyTheBook);

    // Nothing is left in the way of the next attempt.
    ASSERT_EQ(DeletePerson(store, 1).outcome, DeleteOutcome::Deleted);
    EXPECT_TRUE(book() == without(old, 1));
    EXPECT_EQ(store.RecordCount, c.records - 1);
}

INSTANTIATE_TEST_SUITE_P(Steps, FailedDelete, ::testing::Values(
    FailCase{"rename refused (file in use)", 3, [](FaultyFileSystem &fs) { fs.failRenameAt = 1; }, EBUSY, "rename"},
    FailCase{"fsync", 3, [](FaultyFileSystem &fs) { fs.failFsyncAt = 1; }, EIO, "fsync"},
    FailCase{"temporary file cannot be created", 3,
             [](FaultyFileSystem &fs) { fs.failOpenOnlyFor = QStringLiteral("Temporary.wrt"); fs.failOpenAt = 1; },
             EACCES, "Temporary.wrt"},
    FailCase{"disk full half way", 1500,
             [](FaultyFileSystem &fs) { fs.maxWrite = 100000; fs.failWriteAt = 5; }, ENOSPC, "write"},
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

    const DeleteResult r = DeletePerson(store, 0);
    EXPECT_EQ(r.outcome, DeleteOutcome::Deleted);
    EXPECT_TRUE(book() == without(old, 0));
    EXPECT_EQ(store.RecordCount, 2);
    EXPECT_EQ(r.recordCount, 2);
}
