// The scans behind the quick search and the find dialog: exact whole-field matches, the first
// match in file order, the records a scan may look at, and failures of the file.
#include "search/PersonSearch.h"

#include "../store/StoreTestSupport.h"
#include "io/FileSystem.h"
#include "store/PersonStore.h"
#include "text/Cp949.h"

#include <QFile>
#include <QTemporaryDir>

#include <initializer_list>
#include <utility>

#include <gtest/gtest.h>

using namespace vexal::search;
using namespace vexal::testing;
using vexal::io::Pump;
using vexal::io::ScopedFileSystem;
using vexal::store::Field;
using vexal::store::PersonRecord;

namespace {

// A stored person: every field as given (plain text), the others empty.
PersonRecord person(std::initializer_list<std::pair<Field, QString>> fields)
{
    PersonRecord record = vexal::store::emptyRecord();
    for (const auto &[field, value] : fields)
        vexal::store::setPlainField(record, field, vexal::text::toCp949(value));
    return record;
}

PersonRecord named(const QString &name)
{
    return person({{Field::Name, name}});
}

class SearchTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    // Writes the book and counts it, as the main window does before any command.
    void makeBook(const std::vector<PersonRecord> &people)
    {
        changeBook(people);
        store.countRecords();
    }

    // Writes the book without counting it, as another program does.
    void changeBook(const std::vector<PersonRecord> &people)
    {
        QByteArray bytes;
        for (const PersonRecord &p : people)
            bytes += bytesOf(p);
        ASSERT_TRUE(writeFile(store.fileName(), bytes));
    }

    QTemporaryDir dir;
    vexal::store::PersonStore store{dir.filePath(QStringLiteral("VEXAL.DBZ"))};
};

} // namespace

// ---- exactness ----------------------------------------------------------------------------------

struct QuickCase {
    const char *box; // UTF-8
    qint64 index;    // -1: not found
};

void PrintTo(const QuickCase &c, std::ostream *os)
{
    *os << '"' << c.box << '"';
}

class QuickExactness : public SearchTest, public ::testing::WithParamInterface<QuickCase> { };

// Names stored: "Kim", "홍길동", "가나다라마" (ten bytes, a full name field), "Kim Lee".
TEST_P(QuickExactness, MatchesTheWholeNameByteForByte)
{
    makeBook({named(QStringLiteral("Kim")), named(QStringLiteral("홍길동")),
              named(QStringLiteral("가나다라마")), named(QStringLiteral("Kim Lee"))});
    const QuickCase c = GetParam();
    const QuickSearchResult r = quickSearch(store, QString::fromUtf8(c.box));
    if (c.index < 0) {
        EXPECT_EQ(r.outcome, SearchOutcome::NotFound);
        EXPECT_EQ(r.index, -1);
    } else {
        ASSERT_EQ(r.outcome, SearchOutcome::Found);
        EXPECT_EQ(r.index, c.index);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, QuickExactness,
    ::testing::Values(QuickCase{"Kim", 0}, QuickCase{"kim", -1},   // letter case counts
                      QuickCase{"KIM", -1}, QuickCase{" Kim", -1}, // blanks are not trimmed
                      QuickCase{"Kim ", -1}, QuickCase{"Ki", -1},  // no prefix match
                      QuickCase{"im", -1},                         // no substring match
                      QuickCase{"Kim Lee", 3}, QuickCase{"홍길동", 1}, QuickCase{"홍길", -1},
                      QuickCase{"홍길동 ", -1}, QuickCase{"가나다라마", 2},
                      QuickCase{"가나다라마바", -1},        // its first ten bytes are a stored name
                      QuickCase{"Kim\xF0\x9F\x98\x80", -1}, // a character CP949 lacks is not left out
                      QuickCase{"Kim\x7F", -1},             // the scramble byte ends no stored name
                      QuickCase{" 검색어 입력", -1}         // the start text
                      ));

TEST_F(SearchTest, EmptyBoxLooksForAnEmptyName)
{
    makeBook({named(QStringLiteral("A")), named(QStringLiteral("B"))});
    EXPECT_EQ(quickSearch(store, QString()).outcome, SearchOutcome::NotFound);
    makeBook({named(QStringLiteral("A")), named(QString()), named(QStringLiteral("B")), named(QString())});
    const QuickSearchResult r = quickSearch(store, QString());
    ASSERT_EQ(r.outcome, SearchOutcome::Found);
    EXPECT_EQ(r.index, 1);
}

TEST_F(SearchTest, StartTextsAndReports)
{
    EXPECT_EQ(kQuickStartText, QStringLiteral(" 검색어 입력"));
    EXPECT_EQ(kQuickNotFoundText, QStringLiteral("검색하신 이름이 없습니다."));
    EXPECT_EQ(kQuickNotFoundCaption, QStringLiteral("검색 보고"));
    EXPECT_EQ(kFindStartText, QStringLiteral("검색어 지정"));
    EXPECT_TRUE(isEmptyBox(QString()));
    EXPECT_FALSE(isEmptyBox(QStringLiteral(" ")));
}

// ---- which record -------------------------------------------------------------------------------

TEST_F(SearchTest, FirstOfEqualValuesInFileOrderAsStored)
{
    const PersonRecord first =
        person({{Field::Name, QStringLiteral("갑")}, {Field::Phone, QStringLiteral("02-555-1234")}});
    const PersonRecord second =
        person({{Field::Name, QStringLiteral("을")}, {Field::Phone, QStringLiteral("02-555-1234")}});
    makeBook({named(QStringLiteral("병")), first, second});
    const SearchResult r =
        findFirst(store, Field::Phone, vexal::text::toCp949(QStringLiteral("02-555-1234")));
    ASSERT_EQ(r.outcome, SearchOutcome::Found);
    EXPECT_EQ(r.index, 1);
    EXPECT_EQ(bytesOf(r.record), bytesOf(first)) << "the record is handed back as stored";
}

TEST_F(SearchTest, ComparesOnlyTheChosenField)
{
    // The text sits in every other field of the first person and in the chosen field of the
    // second.
    const QString text = QStringLiteral("a1");
    for (const FindField &f : findFields()) {
        PersonRecord decoy = vexal::store::emptyRecord();
        for (const auto &info : vexal::store::fieldTable()) {
            if (info.field != f.field)
                vexal::store::setPlainField(decoy, info.field, text.toLatin1());
        }
        makeBook({decoy, person({{f.field, text}})});
        const SearchResult r = findPerson(store, static_cast<int>(&f - findFields().data()), text);
        ASSERT_EQ(r.outcome, SearchOutcome::Found) << f.item;
        EXPECT_EQ(r.index, 1) << f.item;
    }
}

TEST_F(SearchTest, FindFieldsInListOrder)
{
    EXPECT_EQ(findFieldItems(),
              (QStringList{QStringLiteral("이 름"), QStringLiteral("주 소"), QStringLiteral("Email"),
                           QStringLiteral("전화 번호"), QStringLiteral("핸드폰 번호"),
                           QStringLiteral("홈페이지 주소")}));
    const Field expected[] = {Field::Name,  Field::Address,   Field::Email,
                              Field::Phone, Field::HandPhone, Field::Url};
    for (int i = 0; i < kFindFieldCount; ++i) {
        Field f = Field::Date;
        ASSERT_TRUE(findFieldAt(i, &f));
        EXPECT_EQ(f, expected[i]);
    }
    Field untouched = Field::Date;
    EXPECT_FALSE(findFieldAt(-1, &untouched));
    EXPECT_FALSE(findFieldAt(kFindFieldCount, &untouched));
    EXPECT_EQ(untouched, Field::Date);
}

TEST_F(SearchTest, LooksOnlyAtCountedRecords)
{
    const std::vector<PersonRecord> abc{named(QStringLiteral("A")), named(QStringLiteral("B")),
                                        named(QStringLiteral("C"))};
    makeBook({abc[0], abc[1]});
    changeBook(abc); // a record added behind the count is not looked at
    EXPECT_EQ(quickSearch(store, QStringLiteral("C")).outcome, SearchOutcome::NotFound);
    EXPECT_TRUE(quickSearch(store, QStringLiteral("B")).found());
    std::vector<PersonRecord> ten = abc;
    ten.resize(10, named(QStringLiteral("E")));
    makeBook(ten);
    changeBook(abc); // a count larger than the file: the scan stops at its end
    EXPECT_EQ(quickSearch(store, QStringLiteral("D")).outcome, SearchOutcome::NotFound);
    EXPECT_EQ(quickSearch(store, QStringLiteral("C")).index, 2);
}

TEST_F(SearchTest, ScansInBlocksAndStopsAtTheFirstHit)
{
    ASSERT_TRUE(writeFile(store.fileName(), numberedBook(3000)));
    ASSERT_EQ(store.countRecords().count, 3000);
    int pumped = 0;
    Pump pump([&] { ++pumped; }, 0);
    FaultyFileSystem fs;
    {
        ScopedFileSystem scope(&fs);
        const QuickSearchResult r = quickSearch(store, QStringLiteral("P2500"), &pump);
        ASSERT_TRUE(r.found());
        EXPECT_EQ(r.index, 2500);
        EXPECT_EQ(vexal::store::fieldText(r.record, Field::Name), QStringLiteral("P2500"));
    }
    EXPECT_EQ(pumped, 2) << "once between each two blocks";
    EXPECT_LE(fs.reads, 5) << "read in large blocks, not record by record";

    FaultyFileSystem early;
    {
        ScopedFileSystem scope(&early);
        EXPECT_EQ(quickSearch(store, QStringLiteral("P3"), &pump).index, 3);
    }
    EXPECT_LE(early.bytesRead, 1024 * vexal::store::kRecordSize) << "nothing read after the hit";
}

// ---- the find dialog's rules and failures -------------------------------------------------------

TEST_F(SearchTest, NoFieldAndEmptyBoxReadNothing)
{
    makeBook({named(QString())}); // an empty name that an empty box would find
    FaultyFileSystem fs;
    ScopedFileSystem scope(&fs);
    EXPECT_EQ(findPerson(store, -1, QStringLiteral("A")).outcome, SearchOutcome::NoField);
    EXPECT_EQ(findPerson(store, 6, QString()).outcome, SearchOutcome::NoField);
    EXPECT_EQ(findPerson(store, 0, QString()).outcome, SearchOutcome::EmptyBox);
    EXPECT_EQ(fs.opens, 0);
}

TEST_F(SearchTest, EmptyBookFindsNothingWithoutOpeningTheFile)
{
    ASSERT_EQ(store.countRecords(nullptr, false).outcome,
              vexal::store::CountOutcome::Missing); // no file at all
    EXPECT_EQ(quickSearch(store, QStringLiteral("A")).outcome, SearchOutcome::NotFound);
    EXPECT_EQ(findPerson(store, 1, QStringLiteral("A")).outcome, SearchOutcome::NotFound);
}

TEST_F(SearchTest, UnreadableFileIsAFailure)
{
    makeBook({named(QStringLiteral("A"))});
    ASSERT_TRUE(QFile::remove(store.fileName())); // counted, then the file went away
    for (const QString &box : {QStringLiteral("A"), QStringLiteral("\U0001F600")}) {
        const QuickSearchResult r = quickSearch(store, box);
        EXPECT_EQ(r.outcome, SearchOutcome::Failed);
        EXPECT_TRUE(r.error.contains(QStringLiteral("VEXAL.DBZ"))) << r.error.toStdString();
    }

    makeBook({named(QStringLiteral("A")), named(QStringLiteral("B"))});
    FaultyFileSystem fs;
    fs.failReadAt = 1;
    fs.failErrno = EIO;
    ScopedFileSystem scope(&fs);
    const SearchResult r = findPerson(store, 0, QStringLiteral("B"));
    EXPECT_EQ(r.outcome, SearchOutcome::Failed);
    EXPECT_FALSE(r.error.isEmpty());
}
