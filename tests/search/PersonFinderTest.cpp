// The finder behind the quick search box: it offers nobody while its index is being built, and
// after a writer it keeps the index in step with the file, reading the file again only when
// what it was handed does not fit. What the drop-down lists and how the window follows each
// writer are the window's tests (tst_quicksearchdropdown).
#include "search/PersonFinder.h"

#include "../support/TestBook.h"
#include "editing/DeletePerson.h"
#include "editing/SortRecords.h"
#include "store/AddressBook.h"
#include "store/PersonStore.h"

#include <QFile>
#include <QTemporaryDir>

#include <vector>

#include <gtest/gtest.h>

using namespace vexal::testing;
using vexal::editing::DeleteOutcome;
using vexal::editing::SortOutcome;
using vexal::search::PersonFinder;
using vexal::store::CountOutcome;

namespace {

const QStringList kNames{QStringLiteral("홍길동"), QStringLiteral("김민수"), QStringLiteral("이영희"),
                         QStringLiteral("홍수"), QStringLiteral("박철")};

class PersonFinderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        writeBook(kNames);
        const vexal::store::CountResult counted = finder.count(nullptr, false);
        ASSERT_EQ(counted.outcome, CountOutcome::Counted);
        ASSERT_EQ(book.recordCount(), counted.count);
    }

    void writeBook(const QStringList &names)
    {
        ASSERT_TRUE(writeFile(book.store().fileName(), bookOf(names)));
    }

    // The index a fresh count of the file builds, as bytes.
    QByteArray freshIndex() const
    {
        vexal::store::PersonStore other(book.store().fileName());
        vexal::search::PersonIndex fresh;
        EXPECT_EQ(vexal::search::countAndIndex(other, fresh, nullptr, false).outcome, CountOutcome::Counted);
        return fresh.packed();
    }

    // The entries the finder offers for the text; "(none offered)" when it says nothing.
    QStringList offered(const QString &typed)
    {
        QStringList entries{QStringLiteral("(none offered)")};
        const QMetaObject::Connection told = QObject::connect(
            &finder, &PersonFinder::entriesChanged, [&](const QStringList &shown) { entries = shown; });
        finder.suggest(typed, QString());
        QObject::disconnect(told);
        return entries;
    }

    QTemporaryDir dir;
    vexal::store::AddressBook book{dir.filePath(QStringLiteral("Vexal.DBZ"))};
    PersonFinder finder{book};
};

TEST_F(PersonFinderTest, OffersNobodyWhileTheIndexIsBeingBuilt)
{
    ASSERT_EQ(offered(QStringLiteral("홍")).size(), 2);
    ASSERT_NE(finder.suggestion(1), nullptr);
    {
        PersonFinder::Rebuilding rebuilding(finder);
        EXPECT_TRUE(finder.isBuilding());
        // The entries offered before are taken back with the list.
        EXPECT_EQ(offered(QStringLiteral("홍")), QStringList());
        EXPECT_EQ(finder.suggestion(0), nullptr);
        // A count made meanwhile leaves the finder building.
        finder.count(nullptr, false);
        EXPECT_TRUE(finder.isBuilding());
        // Once the count is done the box is offered people again.
        rebuilding.finish();
        EXPECT_EQ(offered(QStringLiteral("홍")).size(), 2);
    }
    EXPECT_FALSE(finder.isBuilding());

    // A keystroke the count serves while it reads finds nobody either, also after a hold that
    // began and ended meanwhile.
    QStringList duringCount{QStringLiteral("(not asked)")};
    vexal::io::Pump pump(
        [&] {
            {
                const PersonFinder::Rebuilding inner(finder);
            }
            duringCount = offered(QStringLiteral("홍"));
        },
        0);
    finder.count(&pump, false);
    EXPECT_EQ(duringCount, QStringList());
    EXPECT_EQ(offered(QStringLiteral("홍")).size(), 2);
}

// The delete hands the position it removed: the index drops that person without reading the
// file, which after the delete holds just what the index does. Any other outcome wrote nothing.
TEST_F(PersonFinderTest, FollowsADeleteWithoutReadingTheFile)
{
    const QByteArray before = finder.index().packed();
    for (const DeleteOutcome outcome :
         {DeleteOutcome::NoRoom, DeleteOutcome::NoRecord, DeleteOutcome::Changed, DeleteOutcome::Failed}) {
        finder.followDelete(outcome, 2);
        EXPECT_EQ(finder.index().packed(), before) << int(outcome);
    }

    vexal::store::PersonRecord chosen{};
    ASSERT_TRUE(book.store().readRecord(2, &chosen));
    ASSERT_EQ(vexal::editing::deletePerson(book.store(), 2, chosen).outcome, DeleteOutcome::Deleted);
    FaultyFileSystem counting;
    {
        const vexal::io::ScopedFileSystem scoped(&counting);
        finder.followDelete(DeleteOutcome::Deleted, 2);
    }
    EXPECT_EQ(counting.opens, 0);
    EXPECT_EQ(finder.index().size(), kNames.size() - 1);
    EXPECT_EQ(finder.index().packed(), freshIndex());
}

// A sort hands where every person went; when that does not fit the people the index holds
// (another program changed the book), the book is counted again. Without a fitting order, or
// when the sort did not end Sorted, the file is not read.
TEST_F(PersonFinderTest, ASortOrderThatDoesNotFitCountsTheBookAgain)
{
    const QByteArray before = finder.index().packed();
    QStringList grown = kNames;
    grown.prepend(QStringLiteral("가나다"));
    writeBook(grown);

    const std::vector<quint32> order{5, 1, 4, 3, 0, 2};
    const struct {
        const char *what;
        SortOutcome outcome;
        std::vector<quint32> order;
    } unread[] = {
        {"sorted, no order: the file was in order already", SortOutcome::Sorted, {}},
        {"no room", SortOutcome::NoRoom, order},
        {"unreadable", SortOutcome::Unreadable, order},
        {"failed", SortOutcome::Failed, order},
        {"changed elsewhere", SortOutcome::Changed, order},
    };
    for (const auto &c : unread) {
        FaultyFileSystem counting;
        const vexal::io::ScopedFileSystem scoped(&counting);
        finder.followSort(c.outcome, c.order, nullptr);
        EXPECT_EQ(counting.opens, 0) << c.what;
        EXPECT_EQ(finder.index().packed(), before) << c.what;
    }

    finder.followSort(SortOutcome::Sorted, order, nullptr);
    EXPECT_EQ(finder.index().size(), grown.size());
    EXPECT_EQ(finder.index().packed(), freshIndex());
}

// A record count that came from elsewhere (a count that built no index) and differs from the
// people held: the index is built again from the file. While they agree the file is not read.
TEST_F(PersonFinderTest, AnIndexThatDoesNotHoldTheBooksCountIsBuiltAgain)
{
    {
        FaultyFileSystem counting;
        const vexal::io::ScopedFileSystem scoped(&counting);
        finder.followCount(nullptr);
        EXPECT_EQ(counting.opens, 0);
    }

    writeBook(kNames.mid(1, 3));
    const vexal::store::CountResult counted = book.store().countRecords(nullptr, false);
    ASSERT_EQ(counted.count, 3);
    finder.followCount(nullptr);
    EXPECT_EQ(finder.index().size(), 3);
    EXPECT_EQ(finder.index().packed(), freshIndex());
    EXPECT_EQ(book.recordCount(), 3);

    // The count made to build the index again leaves the record count as it is, also when it
    // fails: showing the page then reports why.
    writeBook(kNames.mid(0, 4));
    ASSERT_EQ(book.store().countRecords(nullptr, false).count, 4);
    ASSERT_TRUE(QFile::remove(book.store().fileName()));
    finder.followCount(nullptr);
    EXPECT_EQ(finder.index().size(), 0);
    EXPECT_EQ(book.recordCount(), 4);
}

} // namespace
