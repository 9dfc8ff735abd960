// The postal code table: its layout, the search of the lookup dialogs (by code, by the
// beginning of the town), the text handed back, and the import from the postal service's CSV.

#include "BookTest.h"
#include "search/ZipCode.h"
#include "text/Cp949.h"
#include "zipfixture.h"

#include <QElapsedTimer>

#include <algorithm>
#include <iostream>
#include <ostream>

#include <gtest/gtest.h>

using vexal::search::fitZipField;
using vexal::search::importZipCodeCsv;
using vexal::search::zipAddressText;
using vexal::search::ZipCodeRecord;
using vexal::search::ZipCodeTable;
using vexal::search::ZipImportResult;
using vexal::search::ZipQuery;
using vexal::search::ZipRow;
using vexal::search::zipRowFrom;
using vexal::search::zipRowFromCsvLine;
using vexal::search::ZipScanEnd;
namespace support = vexal::testing;
namespace ziptest = vexal::ziptest;
namespace text = vexal::text;

namespace {

QByteArray cp949(const char *utf8)
{
    return text::toCp949(QString::fromUtf8(utf8));
}

ZipCodeRecord recordOf(const QByteArray &bytes)
{
    ZipCodeRecord record;
    std::memcpy(&record, bytes.constData(), sizeof record);
    return record;
}

struct Scan {
    ZipScanEnd end = ZipScanEnd::ReadFailed;
    QList<QByteArray> hits; // the raw records handed out, in order
    qint64 read = 0;
};

Scan scanTable(const QString &path, const QString &code, const QString &town)
{
    Scan scan;
    ZipCodeTable table(path);
    if (!table.open()) {
        ADD_FAILURE() << table.status().message().toStdString();
        return scan;
    }
    scan.end = table.scan(ZipQuery(code, town), [&scan](const ZipCodeRecord &record) {
        scan.hits << QByteArray(reinterpret_cast<const char *>(&record), sizeof record);
    });
    scan.read = table.recordsRead();
    return scan;
}

// The fixture rows the hits are, by index.
QList<int> fixtureIndexes(const QList<QByteArray> &hits)
{
    QList<int> indexes;
    for (const QByteArray &hit : hits) {
        int found = -1;
        for (int i = 0; i < ziptest::fixtureRows().size(); ++i) {
            if (ziptest::recordBytes(ziptest::fixtureRows().at(i)) == hit)
                found = i;
        }
        indexes << found;
    }
    return indexes;
}

class ZipTable : public support::FolderTest {
protected:
    ZipTable() : FolderTest(QStringLiteral("ZipCode.DBZ")) { }
};

} // namespace

// ---- layout --------------------------------------------------------------------------------

TEST(ZipCodeLayout, FieldsAreReadFromTheirOffsetsAndNoFurtherThanTheirWidth)
{
    // Gu and Bunji filled to the last byte, no NUL: each is read to its width, not into the
    // field behind it.
    const ziptest::Row full = {"135-080", "서울", "가나다라마바사", "역삼동", "123456789012345678"};
    const ZipRow row = zipRowFrom(recordOf(ziptest::recordBytes(full)));
    EXPECT_EQ(row.zip, QStringLiteral("135-080"));
    EXPECT_EQ(row.sido, QStringLiteral("서울"));
    EXPECT_EQ(row.gu, QStringLiteral("가나다라마바사"));
    EXPECT_EQ(row.dong, QStringLiteral("역삼동"));
    EXPECT_EQ(row.bunji, QStringLiteral("123456789012345678"));
}

TEST(ZipCodeLayout, TheHandedBackAddressIsSidoGuDongAndABlank)
{
    const ZipRow row =
        zipRowFrom(recordOf(ziptest::recordBytes({"135-080", "서울", "강남구", "역삼동", "산 1"})));
    EXPECT_EQ(zipAddressText(row), QStringLiteral("서울 강남구 역삼동 "));
}

// ---- search --------------------------------------------------------------------------------

struct SearchCase {
    const char *name;
    const char *code;
    const char *town;
    QList<int> hits; // fixture rows, in order
};

void PrintTo(const SearchCase &c, std::ostream *os)
{
    *os << c.name;
}

class ZipSearch : public ZipTable, public ::testing::WithParamInterface<SearchCase> { };

TEST_P(ZipSearch, ListsTheRowsOfTheCodeAndTown)
{
    const SearchCase &c = GetParam();
    ASSERT_TRUE(support::writeFile(path, ziptest::fixtureTable()));
    const Scan scan = scanTable(path, QString::fromUtf8(c.code), QString::fromUtf8(c.town));
    EXPECT_EQ(fixtureIndexes(scan.hits), c.hits);
    // Every search looks at the whole table.
    EXPECT_EQ(scan.read, ziptest::fixtureRows().size());
    EXPECT_EQ(scan.end, ZipScanEnd::EndOfFile);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ZipSearch,
    ::testing::Values(
        // Every row with the code: rows 2 and 3 share 135-080.
        SearchCase{"EveryRowOfTheCode", "135-080", "", {2, 3}},
        SearchCase{"CodeOfTheLastRow", "410-768", "", {11}},
        // A code typed in part holds blanks and never equals a stored code.
        SearchCase{"PartialCodeFindsNothing", "135-   ", "", {}},
        SearchCase{"CodeShortOfOneDigit", "135-08 ", "", {}}, SearchCase{"BothBoxesBlank", "   -   ", "", {}},
        // 역삼 begins 역삼1동, 역삼동 (twice), 역삼2동 and 역삼, not 신역삼동 where it comes
        // later, and not 역, which is shorter than the text.
        SearchCase{"TownPrefix", "   -   ", "역삼", {0, 2, 3, 4, 5}},
        SearchCase{"WholeTownName", "   -   ", "역삼동", {2, 3}},
        SearchCase{"TownNowhereAtTheStart", "   -   ", "삼동", {}},
        // Both filled: the rows of either, in file order, a row that is both listed once.
        SearchCase{"BothFilled", "135-080", "역삼", {0, 2, 3, 4, 5}},
        SearchCase{"BothFilledOtherTown", "135-080", "개포", {1, 2, 3}},
        SearchCase{"UnknownCodeWithTown", "999-999", "역삼", {0, 2, 3, 4, 5}},
        SearchCase{"LatinLettersWithoutRegardToCase", "   -   ", "SEOUL", {7, 8}},
        SearchCase{"LatinPrefixWithHyphen", "   -   ", "sEoUl-d", {7}},
        // 갂 is 81 41 and 갵 81 61: the second byte of a Hangul syllable is not a letter.
        SearchCase{"HangulSecondByteKeepsItsCase", "   -   ", "갂", {10}},
        SearchCase{"HangulSecondByteKeepsItsCaseToo", "   -   ", "갵", {11}},
        // A character CP949 has not can be in no stored town; dropping it would find 역...
        SearchCase{"UnencodableTownFindsNothing", "   -   ", "역😀", {}},
        // The text is taken as typed: blanks count.
        SearchCase{"BlankIsPartOfTheTown", "   -   ", "역삼 ", {}}),
    [](const ::testing::TestParamInfo<SearchCase> &info) { return std::string(info.param.name); });

// One code may cover several towns, even of two districts; the row handed back names the town
// the user picks. Every row of the code is listed, scattered through the table as they are.
TEST_F(ZipTable, ACodeOfSeveralTownsListsEveryOne)
{
    const QList<ziptest::Row> rows = {
        {"487-839", "강원", "철원군", "갈말읍", "지포리"},
        {"487-838", "강원", "철원군", "갈말읍", "문혜리"},
        {"487-839", "강원", "철원군", "동송읍", ""},
        {"100-011", "서울", "중구", "충무로1가", ""},
        {"487-839", "경기", "포천시", "관인면", ""},
        {"487-839", "경기", "포천시", "영북면", "산 1∼100"},
        {"487-840", "경기", "포천시", "영북면", ""},
    };
    ASSERT_TRUE(support::writeFile(path, ziptest::tableOf(rows)));
    const Scan scan = scanTable(path, QStringLiteral("487-839"), QString());
    QStringList addresses;
    for (const QByteArray &hit : scan.hits) {
        const ZipRow row = zipRowFrom(recordOf(hit));
        EXPECT_EQ(row.zip, QStringLiteral("487-839"));
        addresses << zipAddressText(row) + row.bunji;
    }
    EXPECT_EQ(
        addresses,
        (QStringList{QStringLiteral("강원 철원군 갈말읍 지포리"), QStringLiteral("강원 철원군 동송읍 "),
                     QStringLiteral("경기 포천시 관인면 "), QStringLiteral("경기 포천시 영북면 산 1∼100")}));
    EXPECT_EQ(scan.end, ZipScanEnd::EndOfFile);
    EXPECT_EQ(scan.read, rows.size());
}

TEST_F(ZipTable, RowsBehindTheOldFixedCountAreFound)
{
    // 42,636 was once the most rows a search would look at; the scan goes to the end now.
    const QByteArray filler = ziptest::recordBytes({"100-000", "서울", "종로구", "가동", ""});
    QByteArray table = filler.repeated(42700);
    table += ziptest::recordBytes({"999-998", "제주", "제주시", "끝동", ""});
    table += ziptest::recordBytes({"999-999", "제주", "제주시", "끝섬", ""});
    table += QByteArray(40, 'x'); // a piece shorter than a record is no record
    ASSERT_TRUE(support::writeFile(path, table));

    Scan scan = scanTable(path, QStringLiteral("999-999"), QString());
    ASSERT_EQ(scan.hits.size(), 1);
    EXPECT_EQ(zipRowFrom(recordOf(scan.hits.at(0))).dong, QStringLiteral("끝섬"));
    EXPECT_EQ(scan.read, 42702);

    scan = scanTable(path, QStringLiteral("   -   "), QStringLiteral("끝"));
    EXPECT_EQ(scan.hits.size(), 2);
    EXPECT_EQ(scan.end, ZipScanEnd::EndOfFile);
    EXPECT_EQ(scan.read, 42702);
}

TEST_F(ZipTable, TheTableIsFoundWhateverTheLetterCaseOfItsName)
{
    ZipCodeTable missing(path);
    EXPECT_FALSE(missing.open());

    ASSERT_TRUE(support::writeFile(dir.filePath(QStringLiteral("zipcode.dbz")), ziptest::fixtureTable()));
    const Scan scan = scanTable(path, QStringLiteral("135-080"), QString());
    EXPECT_EQ(fixtureIndexes(scan.hits), (QList<int>{2, 3}));
}

TEST_F(ZipTable, AReadFailureEndsTheScanAndSaysWhy)
{
    ASSERT_TRUE(support::writeFile(path, ziptest::fixtureTable()));
    support::FaultyFileSystem fs;
    fs.failReadAt = 1;
    fs.failErrno = EIO;
    vexal::io::ScopedFileSystem scoped(&fs);
    ZipCodeTable table(path);
    ASSERT_TRUE(table.open());
    int hits = 0;
    EXPECT_EQ(table.scan(ZipQuery(QStringLiteral("   -   "), QStringLiteral("역삼")),
                         [&hits](const ZipCodeRecord &) { ++hits; }),
              ZipScanEnd::ReadFailed);
    EXPECT_EQ(hits, 0);
    EXPECT_TRUE(table.status().message().contains(vexal::io::errorText(EIO)))
        << table.status().message().toStdString();
}

// ---- import --------------------------------------------------------------------------------

TEST(ZipImport, AValueTooLongForItsFieldKeepsTheLeadingWordsThatFit)
{
    struct Case {
        const char *value;
        int field;
        const char *kept;
    };
    const Case cases[] = {
        {"고양시 일산동구", 14, "고양시"},          // 15 bytes, Gu holds 13
        {"고양시  일산서구", 14, "고양시"},         // the blanks before the dropped word go
        {"성남시 분당구", 14, "성남시 분당구"},     // 13 bytes: fits as it is
        {"abcdefghijklm xyz", 14, "abcdefghijklm"}, // the cut falls just on the blank
        {"ab cd ef", 6, "ab cd"},
        {"가나다라마바사아", 14, "가나다라마바"}, // one word too long: whole characters only
        {"a가나다라마바사", 14, "a가나다라마바"}, // no half of a Hangul syllable
        {"", 5, ""},
    };
    for (const Case &c : cases) {
        const QByteArray kept = fitZipField(cp949(c.value), c.field);
        EXPECT_EQ(kept, cp949(c.kept)) << c.value;
        EXPECT_LT(kept.size(), c.field) << c.value;
    }
}

TEST(ZipImport, ACsvLineBecomesARecordOrSaysWhatIsWrong)
{
    struct Case {
        const char *line;
        const char *problem; // nullptr: a good row
        ziptest::Row row;
    };
    const Case cases[] = {
        {"483,135-080,서울,강남구,역삼동,", nullptr, {"135-080", "서울", "강남구", "역삼동", ""}},
        {"1,410-767,경기,고양시 일산동구,마두1동,", nullptr, {"410-767", "경기", "고양시", "마두1동", ""}},
        {"5,135-907,서울,강남구,역삼1동,\"601∼618, 620\"",
         nullptr,
         {"135-907", "서울", "강남구", "역삼1동", "601∼618, 620"}},
        {"6,135-907,서울,강남구,역삼1동,\"산 \"\"1\"\"\"",
         nullptr,
         {"135-907", "서울", "강남구", "역삼1동", "산 \"1\""}},
        {"3,135-907,서울,강남구,역삼1동", "열이 6개가 아니라 5개입니다", {}},
        {"3,135-907,서울,강남구,역삼1동,1,2", "열이 6개가 아니라 7개입니다", {}},
        {"4,1350-80,서울,강남구,논현동,", "\"1350-80\"이(가) 999-999 꼴이 아닙니다", {}},
        {"4,135080,서울,강남구,논현동,", "999-999 꼴이 아닙니다", {}},
        {"4,135-08a,서울,강남구,논현동,", "999-999 꼴이 아닙니다", {}},
        {"4, 135-080,서울,강남구,논현동,", "999-999 꼴이 아닙니다", {}},
        {"4,,서울,강남구,논현동,", "999-999 꼴이 아닙니다", {}},
        {"7,\"135-080,서울,강남구,역삼동,", "따옴표로 연 값이 닫히지 않았습니다", {}},
    };
    for (const Case &c : cases) {
        const auto row = zipRowFromCsvLine(cp949(c.line));
        if (!c.problem) {
            ASSERT_TRUE(row.ok) << c.line << ": " << row.problem.toStdString();
            EXPECT_EQ(QByteArray(reinterpret_cast<const char *>(&row.record), sizeof row.record),
                      ziptest::recordBytes(c.row))
                << c.line;
        } else {
            EXPECT_FALSE(row.ok) << c.line;
            EXPECT_TRUE(row.problem.contains(QString::fromUtf8(c.problem)))
                << c.line << ": " << row.problem.toStdString();
        }
    }
}

class ZipImportFiles : public ZipTable {
protected:
    QString csv() const { return dir.filePath(QStringLiteral("zipcode.csv")); }

    ZipImportResult import()
    {
        bad.clear();
        return importZipCodeCsv(csv(), path, [this](qint64 line, const QString &problem) {
            bad << line;
            problems << problem;
        });
    }

    QList<qint64> bad;
    QStringList problems;
};

TEST_F(ZipImportFiles, GoodRowsInFileOrderBadRowsReportedByLine)
{
    const QStringList lines = {
        QStringLiteral("SEQ,ZIPCODE,SIDO,GUGUN,DONG,BUNJI"),
        QStringLiteral("1,135-080,서울,강남구,역삼동,"),
        QStringLiteral("2,410-767,경기,고양시 일산동구,마두1동,"),
        QStringLiteral("3,135-907,서울,강남구,역삼1동"),
        QString(),
        QStringLiteral("4,1350-80,서울,강남구,논현동,"),
        QStringLiteral("5,135-907,서울,강남구,역삼1동,\"601∼618, 620\""),
        QStringLiteral("6,135-908,서울,강남구,역삼2동,1,2"),
        QStringLiteral("7,200-100,강원,춘천시,Seoul-Dong,3"),
    };
    const QByteArray expected = ziptest::tableOf({
        {"135-080", "서울", "강남구", "역삼동", ""},
        {"410-767", "경기", "고양시", "마두1동", ""},
        {"135-907", "서울", "강남구", "역삼1동", "601∼618, 620"},
        {"200-100", "강원", "춘천시", "Seoul-Dong", "3"},
    });

    // CR LF lines, and LF lines with no line end after the last one: the same table.
    for (const QByteArray &file : {ziptest::csvOf(lines), ziptest::csvOf(lines, "\n").chopped(1)}) {
        ASSERT_TRUE(support::writeFile(csv(), file));
        const ZipImportResult r = import();
        ASSERT_TRUE(r.status) << r.status.message().toStdString();
        EXPECT_EQ(r.written, 4);
        EXPECT_EQ(r.skipped, 3);
        EXPECT_EQ(r.shortened, 1);
        EXPECT_EQ(bad, (QList<qint64>{4, 6, 8}));
        EXPECT_EQ(support::readFile(path), expected);
        EXPECT_EQ(files(), (QStringList{QStringLiteral("ZipCode.DBZ"), QStringLiteral("zipcode.csv")}));
    }

    // The row of the long district is found by its town and hands back a sound address.
    const Scan scan = scanTable(path, QStringLiteral("   -   "), QStringLiteral("마두"));
    ASSERT_EQ(scan.hits.size(), 1);
    EXPECT_EQ(zipAddressText(zipRowFrom(recordOf(scan.hits.at(0)))), QStringLiteral("경기 고양시 마두1동 "));
}

TEST_F(ZipImportFiles, AFirstLineOfDataIsNoHeader)
{
    ASSERT_TRUE(support::writeFile(csv(), ziptest::csvOf({QStringLiteral("1,135-080,서울,강남구,역삼동,")})));
    const ZipImportResult r = import();
    ASSERT_TRUE(r.status) << r.status.message().toStdString();
    EXPECT_EQ(support::readFile(path), ziptest::tableOf({{"135-080", "서울", "강남구", "역삼동", ""}}));
}

TEST_F(ZipImportFiles, NoGoodRowLeavesTheOldTableAsItWas)
{
    ASSERT_TRUE(support::writeFile(path, ziptest::fixtureTable()));
    ASSERT_TRUE(support::writeFile(csv(),
                                   ziptest::csvOf({QStringLiteral("SEQ,ZIPCODE,SIDO,GUGUN,DONG,BUNJI"),
                                                   QStringLiteral("1,135080,서울,강남구,역삼동,")})));
    const ZipImportResult r = import();
    EXPECT_FALSE(r.status);
    EXPECT_EQ(r.written, 0);
    EXPECT_EQ(bad, QList<qint64>{2});
    EXPECT_EQ(support::readFile(path), ziptest::fixtureTable());
    EXPECT_EQ(files(), (QStringList{QStringLiteral("ZipCode.DBZ"), QStringLiteral("zipcode.csv")}));
}

TEST_F(ZipImportFiles, AMissingCsvMakesNoTable)
{
    const ZipImportResult r = import();
    EXPECT_FALSE(r.status);
    EXPECT_TRUE(r.status.message().contains(QStringLiteral("zipcode.csv")))
        << r.status.message().toStdString();
    EXPECT_TRUE(files().isEmpty());
}

TEST_F(ZipImportFiles, AFailingDiskNeverLeavesAHalfWrittenTable)
{
    const QByteArray old = ziptest::fixtureTable();
    QStringList lines = {QStringLiteral("SEQ,ZIPCODE,SIDO,GUGUN,DONG,BUNJI")};
    for (int i = 0; i < 20000; ++i) // about 1.8 MB, more than one block of the writer
        lines << QStringLiteral("%1,135-080,서울,강남구,역삼동,%1").arg(i);
    ASSERT_TRUE(support::writeFile(csv(), ziptest::csvOf(lines)));
    ASSERT_TRUE(support::writeFile(path, old));

    struct Fault {
        const char *name;
        void (*arm)(support::FaultyFileSystem &);
    };
    const Fault faults[] = {
        {"first write", [](support::FaultyFileSystem &fs) { fs.failWriteAt = 1; }},
        {"second write", [](support::FaultyFileSystem &fs) { fs.failWriteAt = 2; }},
        {"fsync", [](support::FaultyFileSystem &fs) { fs.failFsyncAt = 1; }},
        {"rename", [](support::FaultyFileSystem &fs) { fs.failRenameAt = 1; }},
    };
    for (const Fault &fault : faults) {
        support::FaultyFileSystem fs;
        fault.arm(fs);
        vexal::io::ScopedFileSystem scoped(&fs);
        const ZipImportResult r = import();
        EXPECT_FALSE(r.status) << fault.name;
        EXPECT_EQ(r.written, 0) << fault.name;
        EXPECT_EQ(support::readFile(path), old) << fault.name;
        EXPECT_EQ(files(), (QStringList{QStringLiteral("ZipCode.DBZ"), QStringLiteral("zipcode.csv")}))
            << fault.name;
    }
}

// ---- the full postal code list, when this machine has it --------------------------------

TEST_F(ZipImportFiles, TheFullListImportsAndIsSearchedToTheEnd)
{
    const QString full = ziptest::fullCsvPath();
    if (full.isEmpty())
        GTEST_SKIP() << "the postal code list zipcode.csv is not at hand (VEXAL_SHARED_DATA)";

    QList<qint64> badLines;
    const ZipImportResult r =
        importZipCodeCsv(full, path, [&badLines](qint64 line, const QString &) { badLines << line; });
    ASSERT_TRUE(r.status) << r.status.message().toStdString();
    EXPECT_EQ(r.written, 49893);
    EXPECT_EQ(r.skipped, 0);
    EXPECT_EQ(r.shortened, 368);
    EXPECT_TRUE(badLines.isEmpty());
    const QByteArray table = support::readFile(path);
    ASSERT_EQ(table.size(), qint64(49893) * 89);

    // Every row keeps its code, province and town as listed, and its district or the words of
    // it that fit: each is findable by its town.
    const QList<QByteArray> csvLines = support::readFile(full).split('\n');
    qint64 startingWithYeoksam = 0;
    for (qint64 i = 0; i < 49893; ++i) {
        const QList<QByteArray> values = csvLines.at(i + 1).split(',');
        ASSERT_EQ(values.size(), 6) << "line " << i + 2;
        const ZipRow row = zipRowFrom(recordOf(table.mid(i * 89, 89)));
        ASSERT_EQ(row.zip, text::fromCp949(values.at(1))) << "row " << i;
        ASSERT_EQ(row.sido, text::fromCp949(values.at(2))) << "row " << i;
        ASSERT_TRUE(text::fromCp949(values.at(3)).startsWith(row.gu)) << "row " << i;
        ASSERT_FALSE(row.gu.isEmpty()) << "row " << i;
        ASSERT_EQ(row.dong, text::fromCp949(values.at(4))) << "row " << i;
        if (row.dong.startsWith(QStringLiteral("역삼")))
            ++startingWithYeoksam;
    }

    Scan scan = scanTable(path, QStringLiteral("135-080"), QString());
    ASSERT_EQ(scan.hits.size(), 1);
    const ZipRow hit = zipRowFrom(recordOf(scan.hits.at(0)));
    EXPECT_EQ(QStringList({hit.sido, hit.gu, hit.dong}),
              QStringList({QStringLiteral("서울"), QStringLiteral("강남구"), QStringLiteral("역삼동")}));

    // 138-873 has 33 rows in the list: every one of them is listed, in the list's order.
    QList<QByteArray> rowsOf138873;
    for (qint64 i = 0; i < 49893; ++i) {
        if (zipRowFrom(recordOf(table.mid(i * 89, 89))).zip == QLatin1String("138-873"))
            rowsOf138873 << table.mid(i * 89, 89);
    }
    ASSERT_EQ(rowsOf138873.size(), 33);
    scan = scanTable(path, QStringLiteral("138-873"), QString());
    EXPECT_EQ(scan.hits, rowsOf138873);

    // The last row of the list, far behind the 42,636th, is found by its town.
    const ZipRow last = zipRowFrom(recordOf(table.right(89)));
    scan = scanTable(path, QStringLiteral("   -   "), last.dong);
    ASSERT_FALSE(scan.hits.isEmpty());
    EXPECT_EQ(scan.hits.last(), table.right(89));

    // A town search over the whole table; the best of five runs.
    qint64 best = -1;
    for (int run = 0; run < 5; ++run) {
        QElapsedTimer timer;
        timer.start();
        scan = scanTable(path, QStringLiteral("   -   "), QStringLiteral("역삼"));
        const qint64 ns = timer.nsecsElapsed();
        best = best < 0 ? ns : std::min(best, ns);
    }
    EXPECT_EQ(scan.hits.size(), startingWithYeoksam);
    EXPECT_EQ(scan.read, 49893);
    std::cout << "[ timing   ] town search \"역삼\" over " << scan.read << " rows: " << best / 1000 << " us ("
              << scan.hits.size() << " rows found)" << std::endl;
    RecordProperty("town_search_us", std::to_string(best / 1000));
}
