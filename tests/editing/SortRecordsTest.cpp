// Sorting by name: the file must end in exactly the order the book's quicksort gives (equal
// names included), every record whole, and a sort that cannot finish leaves the old file.
#include "editing/SortRecords.h"

#include "BookTest.h"
#include "io/FileSystem.h"
#include "store/Scramble.h"
#include "text/Cp949.h"

#include <QElapsedTimer>
#include <QFile>

#include <cstring>
#include <ostream>
#include <random>
#include <utility>

using namespace vexal::editing;
using namespace vexal::store;
using namespace vexal::testing;
using vexal::io::ScopedFileSystem;

namespace {

// ---- the sort as described, written plainly: recursion and real exchanges -------------------

struct Named {
    QByteArray name; // plain, NUL-terminated by QByteArray
    // Position of the record in the unsorted input, which tells equal names apart after the sort.
    int id;
};

// strcmp stops at the first NUL and compares bytes as unsigned char, so a byte such as 0xB0 ranks
// above 'z' even where plain char is signed.
int compareNames(const Named &a, const Named &b)
{
    return std::strcmp(a.name.constData(), b.name.constData()); // unsigned bytes
}

// Sorts lo .. hi, both ends included, around the middle name. It is not stable, and the order it
// leaves equal names in is part of what the tests compare: three equal names 0, 1, 2 end as 1, 0,
// 2, because the middle one is moved to the front first.
void referenceSort(std::vector<Named> &v, int lo, int hi)
{
    // Also ends the empty range: a book without records arrives as lo = 0, hi = -1 and must return
    // before v[lo] is touched.
    if (lo >= hi)
        return;
    // The pivot waits at lo during the loop. last starts at lo and is raised before each exchange,
    // so the first smaller name goes to lo + 1 and v[lo] stays the pivot for the comparisons.
    std::swap(v[lo], v[(lo + hi) / 2]);
    int last = lo;
    for (int i = lo + 1; i <= hi; ++i) {
        // Strictly less: names equal to the pivot stay on its right. Accepting equal names here
        // would still give sorted names, but another order of the ids.
        if (compareNames(v[i], v[lo]) < 0)
            std::swap(v[++last], v[i]);
    }
    // v[last] is the last of the smaller names, or the pivot itself when there were none. After
    // this exchange lo .. last - 1 is smaller than the pivot, and last + 1 .. hi is equal or
    // greater.
    std::swap(v[lo], v[last]);
    // With equal names the left side is empty and the right side shrinks by one, so the depth
    // grows with the number of equal names. Keep this away from huge files of one name.
    referenceSort(v, lo, last - 1);
    referenceSort(v, last + 1, hi);
}

std::vector<Named> numbered(const std::vector<QByteArray> &names)
{
    // The ids follow the same rule as bookWithIds, where record i carries i as its phone number.
    // That is what lets the result be compared with the ids read back from a sorted file.
    std::vector<Named> v;
    for (size_t i = 0; i < names.size(); ++i)
        v.push_back({names[i], static_cast<int>(i)});
    return v;
}

// The ids in the order the described sort leaves records lo .. hi.
std::vector<int> referenceIds(const std::vector<QByteArray> &names, int lo, int hi)
{
    // The whole book is numbered even when only a part is sorted, so the result has an id for each
    // record and those outside lo .. hi keep their own position.
    std::vector<Named> v = numbered(names);
    referenceSort(v, lo, hi);
    std::vector<int> ids;
    for (const Named &n : v)
        ids.push_back(n.id);
    return ids;
}

QByteArray cp949(const char *utf8)
{
    return vexal::text::toCp949(QString::fromUtf8(utf8));
}

// Random plain names from a few bytes, Latin and Hangul halves among them, so that many names
// are equal or prefixes of each other. `pool` > 0 draws every name from that many names.
std::vector<QByteArray> randomNames(std::mt19937 &rng, int count, int pool, int maxLength)
{
    static const char kBytes[] = {'A', 'B', 'a', 'b', ' ', '0', '\xB0', '\xA1', '\xC8', '\xAB', '\xFE'};
    auto one = [&] {
        QByteArray name;
        const int length = std::uniform_int_distribution<int>(0, maxLength)(rng);
        for (int i = 0; i < length; ++i)
            name += kBytes[std::uniform_int_distribution<size_t>(0, sizeof kBytes - 1)(rng)];
        return name;
    };
    std::vector<QByteArray> from;
    for (int i = 0; i < pool; ++i)
        from.push_back(one());
    std::vector<QByteArray> names;
    for (int i = 0; i < count; ++i)
        names.push_back(pool > 0 ? from[std::uniform_int_distribution<size_t>(0, from.size() - 1)(rng)]
                                 : one());
    return names;
}

std::vector<int> idsIn(const QByteArray &bytes)
{
    // The division drops an incomplete record at the end, so a stray tail yields no id. Tests that
    // care about the tail check the size themselves.
    std::vector<int> ids;
    for (qint64 i = 0; i < bytes.size() / kRecordSize; ++i)
        ids.push_back(idOf(recordFrom(bytes, i)));
    return ids;
}

std::vector<QByteArray> namesIn(const QByteArray &bytes)
{
    std::vector<QByteArray> names;
    for (qint64 i = 0; i < bytes.size() / kRecordSize; ++i)
        names.push_back(plainField(recordFrom(bytes, i), Field::Name));
    return names;
}

// Whether `now` holds exactly the old file's records in the order of `ids`, byte for byte.
bool holdsInOrder(const QByteArray &now, const QByteArray &old, const std::vector<int> &ids)
{
    if (now.size() != qsizetype(ids.size()) * kRecordSize)
        return false;
    for (size_t k = 0; k < ids.size(); ++k) {
        if (std::memcmp(now.constData() + qsizetype(k) * kRecordSize,
                        old.constData() + qsizetype(ids[k]) * kRecordSize, kRecordSize)
            != 0)
            return false;
    }
    return true;
}

const QStringList kOnlyTheBook{QStringLiteral("VEXAL.DBZ")};

} // namespace

class SortTest : public BookTest {
protected:
    SortResult sortAll(vexal::io::Pump *pump = nullptr)
    {
        return sortRecords(store, 0, store.recordCount() - 1, pump);
    }
};

// ---- comparing names -------------------------------------------------------------------------

TEST(CompareRecordNames, ComparesPlainBytesUnsigned)
{
    struct Case {
        const char *a, *b;
        int expected;
    };
    const Case cases[] = {
        {"B", "a", -1},      {"a", "b", -1}, {"b", "B", 1},    {"Kim", "Kim", 0}, {"홍", "홍길동", -1},
        {"홍길동", "홍", 1}, {"", "a", -1},  {"가", "나", -1}, {"z", "가", -1},   {"9", "A", -1},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(compareRecordNames(personWith(cp949(c.a), 1), personWith(cp949(c.b), 2)), c.expected)
            << c.a << " vs " << c.b;
    }
}

TEST(CompareRecordNames, IgnoresWhatFollowsTheNul)
{
    PersonRecord withGarbage = personWith("ab", 1);
    withGarbage.Name[5] = 'Z';
    withGarbage.Name[10] = '\x01';
    EXPECT_EQ(compareRecordNames(withGarbage, personWith("ab", 2)), 0);
    EXPECT_EQ(compareRecordNames(withGarbage, personWith("abc", 2)), -1);
}

// ---- sorting small files ---------------------------------------------------------------------

struct NamesCase {
    std::vector<const char *> names;
    std::vector<const char *> sorted;
};

std::ostream &operator<<(std::ostream &os, const NamesCase &c)
{
    for (const char *n : c.names)
        os << n << ' ';
    return os;
}

class SortNames : public SortTest, public ::testing::WithParamInterface<NamesCase> { };

TEST_P(SortNames, PutsNamesInByteOrder)
{
    std::vector<QByteArray> names;
    for (const char *n : GetParam().names)
        names.push_back(cp949(n));
    const QByteArray old = bookWithIds(names);
    makeBook(old);

    const SortResult r = sortAll();

    ASSERT_EQ(r.outcome, SortOutcome::Sorted) << r.error.toStdString();
    std::vector<QByteArray> expected;
    for (const char *n : GetParam().sorted)
        expected.push_back(cp949(n));
    const QByteArray now = book();
    EXPECT_EQ(namesIn(now), expected);
    EXPECT_TRUE(holdsInOrder(now, old, referenceIds(names, 0, int(names.size()) - 1)))
        << "records move whole, in the order of the described sort";
    EXPECT_EQ(store.recordCount(), static_cast<qint32>(names.size()));
    EXPECT_EQ(files(), kOnlyTheBook);
}

INSTANTIATE_TEST_SUITE_P(Cases, SortNames,
                         ::testing::Values(NamesCase{{"다", "가", "나"}, {"가", "나", "다"}},
                                           NamesCase{{"b", "B", "a"}, {"B", "a", "b"}},
                                           NamesCase{{"홍길동", "홍"}, {"홍", "홍길동"}},
                                           NamesCase{{"김", "이", "김", "박", "김"},
                                                     {"김", "김", "김", "박", "이"}},
                                           NamesCase{{"이순신", "Lee", "홍", "1004", "홍길동", "lee"},
                                                     {"1004", "Lee", "lee", "이순신", "홍", "홍길동"}}));

TEST_F(SortTest, EqualNamesEndWhereThePartitionsPutThem)
{
    // Every exchange of the sort shows here: with all names equal the middle record goes to
    // the front of each remaining side.
    const std::vector<QByteArray> names(7, cp949("김"));
    const QByteArray old = bookWithIds(names);
    makeBook(old);
    ASSERT_EQ(sortAll().outcome, SortOutcome::Sorted);
    // Worked by hand from 0 1 2 3 4 5 6: position 0 changes with 3, 1 with 3, 2 with 4, 3 with 4
    // and 4 with 5, which gives 3 0 4 2 5 1 6. Being written out, the list also checks
    // referenceSort, which the other tests trust.
    EXPECT_EQ(idsIn(book()), (std::vector<int>{3, 0, 4, 2, 5, 1, 6}));
    EXPECT_EQ(idsIn(book()), referenceIds(names, 0, 6));
}

TEST_F(SortTest, NameBytesAfterTheNulDoNotCount)
{
    PersonRecord a = personWith("ab", 1);
    // Lies behind the end of "ab", so records 1 and 2 still count as equal and the ids come out as
    // 3, 1, 2, 0.
    a.Name[6] = 'z';
    const QByteArray old = bytesOf(personWith("b", 0)) + bytesOf(a) + bytesOf(personWith("ab", 2))
        + bytesOf(personWith("aa", 3));
    makeBook(old);
    ASSERT_EQ(sortAll().outcome, SortOutcome::Sorted);
    const std::vector<int> ids = idsIn(book());
    EXPECT_EQ(ids, referenceIds({"b", "ab", "ab", "aa"}, 0, 3));
    // Finds the slot where record 1 ended. Comparing the whole record there includes the byte set
    // behind the name, which a sort that rebuilt the name field would lose.
    const qsizetype at = std::find(ids.begin(), ids.end(), 1) - ids.begin();
    EXPECT_TRUE(book().mid(at * kRecordSize, kRecordSize) == bytesOf(a))
        << "the record's bytes travel unchanged";
}

TEST_F(SortTest, MatchesTheDescribedSortOnRandomFiles)
{
    // A fixed seed repeats the same rounds on each run with the same standard library, so a
    // reported round can be run again.
    std::mt19937 rng(20000805);
    for (int round = 0; round < 40; ++round) {
        const int count = std::uniform_int_distribution<int>(0, 300)(rng);
        // Rounds 0, 4, 8 and so on draw fresh names; the others use 1 to 5 distinct ones. Round 5,
        // for example, has a pool of 1, so its names are all equal.
        const int pool = round % 4 == 0 ? 0 : 1 + round % 5; // often only a few distinct names
        const std::vector<QByteArray> names = randomNames(rng, count, pool, 4);
        const QByteArray old = bookWithIds(names);
        makeBook(old);

        const SortResult r = sortAll();

        ASSERT_EQ(r.outcome, SortOutcome::Sorted) << r.error.toStdString();
        // For a count of 0 this asks for 0 .. -1 and gets an empty list, which matches an empty
        // file.
        const std::vector<int> expected = referenceIds(names, 0, count - 1);
        // The ids are compared first because they show which records are misplaced; the byte
        // comparison after it catches a record that is in place but damaged.
        ASSERT_EQ(idsIn(book()), expected) << "round " << round << ", " << count << " records";
        ASSERT_TRUE(holdsInOrder(book(), old, expected)) << "round " << round;
    }
    EXPECT_EQ(files(), kOnlyTheBook);
}

TEST(SortOrder, MatchesTheDescribedSortOnRandomNames)
{
    std::mt19937 rng(792);
    for (int round = 0; round < 400; ++round) {
        const int count = std::uniform_int_distribution<int>(0, 3000)(rng);
        const int pool = round % 5 == 0 ? 0 : 1 + round % 7;
        const std::vector<QByteArray> names = randomNames(rng, count, pool, 1 + round % 10);
        std::vector<SortName> plain;
        for (const QByteArray &n : names) {
            SortName s{};
            std::memcpy(s.data(), n.constData(), static_cast<size_t>(n.size()));
            plain.push_back(s);
        }
        const std::vector<quint32> order = sortOrder(plain);
        const std::vector<int> expected = referenceIds(names, 0, count - 1);
        ASSERT_EQ(std::vector<int>(order.begin(), order.end()), expected)
            << "round " << round << ", " << count << " names from a pool of " << pool;
    }
}

TEST(SortOrder, AMillionEqualNamesTakeLittleTimeAndNoDeepStack)
{
    // The described recursion would go a million calls deep here.
    constexpr quint32 kCount = 1000000;
    const std::vector<SortName> names(kCount, sortNameOf(personWith(cp949("홍길동"), 0)));
    QElapsedTimer timer;
    timer.start();
    const std::vector<quint32> order = sortOrder(names);
    EXPECT_LT(timer.elapsed(), 2000);

    // With all names equal nothing is less than a pivot: each side only loses its middle
    // record to its front.
    std::vector<quint32> expected(kCount);
    for (quint32 i = 0; i < kCount; ++i)
        expected[i] = i;
    for (quint32 lo = 0; lo + 1 < kCount; ++lo)
        std::swap(expected[lo], expected[(lo + kCount - 1) / 2]);
    EXPECT_TRUE(order == expected);
}

TEST(SortOrder, FewDistinctNamesInAMillionStayFast)
{
    std::mt19937 rng(7);
    std::vector<SortName> names(1000000);
    const SortName pool[] = {sortNameOf(personWith("Kim", 0)), sortNameOf(personWith("Lee", 0)),
                             sortNameOf(personWith(cp949("홍"), 0))};
    for (SortName &n : names)
        n = pool[std::uniform_int_distribution<int>(0, 2)(rng)];
    QElapsedTimer timer;
    timer.start();
    const std::vector<quint32> order = sortOrder(names);
    EXPECT_LT(timer.elapsed(), 3000);
    ASSERT_EQ(order.size(), names.size());
    std::vector<bool> seen(names.size());
    for (size_t k = 0; k < order.size(); ++k) {
        ASSERT_FALSE(seen[order[k]]);
        seen[order[k]] = true;
        if (k > 0) {
            ASSERT_LE(names[order[k - 1]], names[order[k]]) << k;
        }
    }
}

// ---- what the sort leaves alone --------------------------------------------------------------

TEST_F(SortTest, OnlyTheGivenRangeMoves)
{
    const std::vector<QByteArray> names{"j", "i", "h", "g", "f", "e", "d", "c", "b", "a"};
    const QByteArray old = bookWithIds(names);
    makeBook(old);
    ASSERT_EQ(sortRecords(store, 2, 6).outcome, SortOutcome::Sorted);
    const std::vector<int> ids = idsIn(book());
    EXPECT_EQ(ids, referenceIds(names, 2, 6));
    EXPECT_EQ(ids, (std::vector<int>{0, 1, 6, 5, 4, 3, 2, 7, 8, 9}));
}

TEST_F(SortTest, RecordsBeyondTheCountKeepTheirPlaces)
{
    const QByteArray old = bookWithIds({"c", "b", "a", "z", "y"});
    makeBook(old.left(3 * kRecordSize));
    changeBook(old + QByteArray(100, '\x11')); // another program added two records since the count
    ASSERT_EQ(sortAll().outcome, SortOutcome::Sorted);
    EXPECT_EQ(idsIn(book()), (std::vector<int>{2, 1, 0, 3, 4}));
    EXPECT_EQ(book().size(), 5 * kRecordSize) << "the stray piece is not carried over";
    EXPECT_EQ(store.recordCount(), 5) << "the store takes the count of the file put in place";
}

TEST_F(SortTest, TheSortCommandSortsEveryRecordTheFileHoldsNow)
{
    const QByteArray old = bookWithIds({"c", "b", "a", "z", "y"});
    makeBook(old.left(3 * kRecordSize));
    changeBook(old + QByteArray(100, '\x11')); // another program added two records since the count
    ASSERT_EQ(sortAllRecords(store).outcome, SortOutcome::Sorted);
    EXPECT_EQ(idsIn(book()), (std::vector<int>{2, 1, 0, 4, 3}));
    EXPECT_EQ(store.recordCount(), 5) << "the list is shown with what was sorted";

    // A book already in order is left as it is, and still counted as the sort read it.
    const QByteArray sorted = book();
    changeBook(sorted + bookWithIds({"zz"}));
    const SortResult again = sortAllRecords(store);
    ASSERT_EQ(again.outcome, SortOutcome::Sorted);
    EXPECT_FALSE(again.rewritten);
    EXPECT_EQ(store.recordCount(), 6);
}

TEST_F(SortTest, ABookReplacedDuringTheSortIsLeftAsTheOtherProgramMadeIt)
{
    // The order is worked out from the names read; a file put in place meanwhile holds other
    // records at those positions, and sorting it by that order would lose some of them.
    QStringList names;
    for (int i = 0; i < 8000; ++i)
        names << QStringLiteral("n%1").arg((i * 7919) % 8000, 4, 10, QLatin1Char('0'));
    const QByteArray old = bookWithIdsNamed(names);
    makeBook(old);
    const QByteArray theirs = bytesOf(personNamed(QStringLiteral("X"))) + old;
    int calls = 0;
    vexal::io::Pump pump(
        [&] {
            if (++calls == 1) {
                ASSERT_TRUE(writeFile(path + QStringLiteral(".theirs"), theirs) && QFile::remove(path)
                            && QFile::rename(path + QStringLiteral(".theirs"), path));
            }
        },
        0);

    const SortResult r = sortAllRecords(store, &pump);

    ASSERT_GE(calls, 1) << "the pump must run during the sort for this test";
    EXPECT_EQ(r.outcome, SortOutcome::Changed) << r.error.toStdString();
    EXPECT_TRUE(book() == theirs);
    EXPECT_EQ(files(), kOnlyTheBook) << "no temporary file is left";
    EXPECT_EQ(store.recordCount(), 8000);
}

TEST_F(SortTest, ASortedFileIsNotWrittenAtAll)
{
    // The names must differ for this. Equal names are in order as well, but the partitions still
    // rearrange them, so such a file does get rewritten.
    const QByteArray old = bookWithIds({"a", "b", "c", "d", "e", "f"});
    makeBook(old);
    FaultyFileSystem fs;
    ScopedFileSystem scoped(&fs);
    const SortResult r = sortAll();
    EXPECT_EQ(r.outcome, SortOutcome::Sorted);
    EXPECT_FALSE(r.rewritten);
    // The fake file system counts the writes, which also catches a rewrite that would leave
    // identical bytes behind.
    EXPECT_EQ(fs.writes, 0);
    EXPECT_TRUE(book() == old);
}

TEST_F(SortTest, NoneOrOneRecordIsNotEvenRead)
{
    for (int count : {0, 1}) {
        const QByteArray old = numberedBook(count);
        makeBook(old);
        FaultyFileSystem fs;
        // Would end in NoRoom if the free space were looked at, so the outcome Sorted shows that
        // the early return comes before that check.
        fs.free = 0; // not asked either
        ScopedFileSystem scoped(&fs);
        EXPECT_EQ(sortAll().outcome, SortOutcome::Sorted);
        EXPECT_EQ(fs.opens, 0);
        EXPECT_TRUE(book() == old);
    }
}

TEST_F(SortTest, TooLittleRoomChangesNothing)
{
    const QByteArray old = bookWithIds({"c", "b", "a"});
    makeBook(old);
    FaultyFileSystem fs;
    // Exactly twice the size of the file is still too little; the sort needs more than that.
    fs.free = 2 * old.size();
    ScopedFileSystem scoped(&fs);
    EXPECT_EQ(sortAll().outcome, SortOutcome::NoRoom);
    EXPECT_EQ(fs.opens, 0);
    EXPECT_TRUE(book() == old);
}

// ---- failures --------------------------------------------------------------------------------

struct SortFailCase {
    const char *what;
    void (*arm)(FaultyFileSystem &);
    int error;
    SortOutcome outcome;
    const char *step;    // named in the message
    bool replaceRefused; // the one failure that means another program holds the file
};

std::ostream &operator<<(std::ostream &os, const SortFailCase &c)
{
    return os << c.what;
}

class FailedSort : public SortTest, public ::testing::WithParamInterface<SortFailCase> { };

TEST_P(FailedSort, LeavesTheOldFileWhole)
{
    const SortFailCase &c = GetParam();
    std::mt19937 rng(3);
    const std::vector<QByteArray> names = randomNames(rng, 3000, 0, 6); // more than one read
    const QByteArray old = bookWithIds(names);
    makeBook(old);
    {
        FaultyFileSystem fs;
        fs.failErrno = c.error;
        c.arm(fs);
        ScopedFileSystem scoped(&fs);
        const SortResult r = sortAll();
        EXPECT_EQ(r.outcome, c.outcome);
        EXPECT_EQ(r.replaceRefused, c.replaceRefused);
        EXPECT_FALSE(r.rewritten);
        EXPECT_TRUE(r.error.contains(QLatin1String(c.step))) << r.error.toStdString();
        EXPECT_TRUE(r.error.contains(vexal::io::errorText(c.error))) << r.error.toStdString();
    }
    EXPECT_TRUE(book() == old) << "the DBZ file changed";
    EXPECT_EQ(store.recordCount(), 3000);
    EXPECT_EQ(files(), kOnlyTheBook);

    const SortResult again = sortAll();
    ASSERT_EQ(again.outcome, SortOutcome::Sorted) << again.error.toStdString();
    EXPECT_TRUE(holdsInOrder(book(), old, referenceIds(names, 0, 2999)));
}

INSTANTIATE_TEST_SUITE_P(
    Steps, FailedSort,
    ::testing::Values(SortFailCase{"rename refused (file in use)",
                                   [](FaultyFileSystem &fs) { fs.failRenameAt = 1; }, EBUSY,
                                   SortOutcome::Failed, "rename", true},
                      SortFailCase{"fsync", [](FaultyFileSystem &fs) { fs.failFsyncAt = 1; }, EIO,
                                   SortOutcome::Failed, "fsync", false},
                      SortFailCase{"temporary file cannot be created",
                                   [](FaultyFileSystem &fs) {
                                       fs.failOpenOnlyFor = QStringLiteral("Temporary.srt");
                                       fs.failOpenAt = 1;
                                   },
                                   EACCES, SortOutcome::Failed, "Temporary.srt", false},
                      SortFailCase{"disk full half way",
                                   [](FaultyFileSystem &fs) {
                                       fs.maxWrite = 100000;
                                       fs.failWriteAt = 8;
                                   },
                                   ENOSPC, SortOutcome::Failed, "write", false},
                      SortFailCase{"names cannot be read", [](FaultyFileSystem &fs) { fs.failReadAt = 2; },
                                   EIO, SortOutcome::Unreadable, "VEXAL.DBZ", false},
                      SortFailCase{"records cannot be read for the copy",
                                   [](FaultyFileSystem &fs) {
                                       fs.failReadsAfterOpening = QStringLiteral("Temporary.srt");
                                       fs.failReadAt = 3;
                                   },
                                   EIO, SortOutcome::Unreadable, "VEXAL.DBZ", false}));

// ---- a large file ----------------------------------------------------------------------------

TEST_F(SortTest, AHundredThousandRecordsSortQuickly)
{
    constexpr int kCount = 100000;
    std::mt19937 rng(100000);
    std::vector<QByteArray> names;
    const QByteArray syllables = cp949("가나다라마바사아자차카타파하김이박최홍길동");
    for (int i = 0; i < kCount; ++i) {
        QByteArray name;
        const int length = std::uniform_int_distribution<int>(1, 3)(rng);
        for (int k = 0; k < length; ++k) {
            const int s = std::uniform_int_distribution<int>(0, int(syllables.size() / 2) - 1)(rng);
            name += syllables.mid(2 * s, 2);
        }
        names.push_back(name);
    }
    const QByteArray old = bookWithIds(names);
    makeBook(old);
    int served = 0;
    vexal::io::Pump pump([&] { ++served; }, 0);

    QElapsedTimer timer;
    timer.start();
    const SortResult r = sortAll(&pump);
    const qint64 ms = timer.elapsed();

    ASSERT_EQ(r.outcome, SortOutcome::Sorted) << r.error.toStdString();
    EXPECT_TRUE(r.rewritten);
    EXPECT_LT(ms, 5000);
    EXPECT_GT(served, 10) << "the progress window keeps moving";
    EXPECT_EQ(store.recordCount(), kCount);
    const QByteArray now = book();
    ASSERT_EQ(now.size(), old.size());
    const std::vector<int> expected = referenceIds(names, 0, kCount - 1);
    EXPECT_TRUE(idsIn(now) == expected);
    EXPECT_TRUE(holdsInOrder(now, old, expected)) << "every record whole, none lost";
    EXPECT_EQ(files(), kOnlyTheBook);
}
