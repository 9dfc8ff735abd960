// The soundness check and the CSV dump of a DBZ file.
#include "store/DbzTools.h"

#include "BookTest.h"
#include "store/Scramble.h"
#include "text/Cp949.h"

#include <QBuffer>

#include <algorithm>
#include <functional>
#include <ostream>

#include <gtest/gtest.h>

using namespace vexal::store;
using namespace vexal::testing;

namespace {

class DbzToolsTest : public FolderTest { };

PersonRecord busyRecord()
{
    PersonInput input = untouchedInput();
    input.Name = QStringLiteral("홍, \"길동\"");
    input.Phone = QStringLiteral("02-123-4567");
    input.Email = QStringLiteral("hong@example.com");
    input.Address = QStringLiteral("서울시 강남구 역삼동 1-2, 3층");
    input.Hobby = QStringLiteral("독서\t여행");
    input.Memo = QStringLiteral("첫 줄\n\"둘째\" 줄, 끝\n");
    return buildPersonRecord(input, fixedTime()).record;
}

// Puts raw plain bytes (scrambled here) into a field, with no length limit or cleaning.
void putRawField(QByteArray &book, int index, Field field, QByteArray plain, bool withNul = true)
{
    const FieldInfo &info = fieldInfo(field);
    scrambleField(plain.data(), static_cast<int>(plain.size()));
    if (withNul)
        plain.append('\0');
    book.replace(index * kRecordSize + info.offset, static_cast<qsizetype>(plain.size()), plain);
}

} // namespace

// ---- check -----------------------------------------------------------------------------------

TEST_F(DbzToolsTest, AFileOfGoodRecordsIsSound)
{
    QByteArray book = bookOf({QStringLiteral("홍길동"), QStringLiteral("Kim")}) + bytesOf(busyRecord());
    book[kRecordSize + 700] = '\x01'; // behind the Memo's NUL: never read, no fault
    ASSERT_TRUE(writeFile(path, book));
    EXPECT_EQ(checkDbzFile(path), QStringList());

    ASSERT_TRUE(writeFile(path, QByteArray()));
    EXPECT_EQ(checkDbzFile(path), QStringList()) << "an empty book is sound";
}

struct DamageCase {
    const char *what;
    std::function<void(QByteArray &)> damage;
    const char *fault; // the one line expected
};

std::ostream &operator<<(std::ostream &os, const DamageCase &c)
{
    return os << c.what;
}

class Damage : public DbzToolsTest, public ::testing::WithParamInterface<DamageCase> { };

TEST_P(Damage, IsNamedInOneLine)
{
    QByteArray book = bookOf({QStringLiteral("가"), QStringLiteral("나"), QStringLiteral("다")});
    GetParam().damage(book);
    ASSERT_TRUE(writeFile(path, book));
    EXPECT_EQ(checkDbzFile(path), QStringList{QString::fromUtf8(GetParam().fault)});
}

INSTANTIATE_TEST_SUITE_P(
    Table, Damage,
    ::testing::Values(
        DamageCase{
            "stray bytes", [](QByteArray &b) { b += QByteArray(100, 'x'); },
            "마지막 온전한 자료 뒤에 100바이트가 더 있습니다 (파일 크기 2476이(가) 792의 배수가 아닙니다)"},
        DamageCase{"field without NUL",
                   [](QByteArray &b) { putRawField(b, 1, Field::Email, QByteArray(51, 'e'), false); },
                   "자료 2(바이트 792) Email 필드: 51바이트 안에 NUL이 없습니다"},
        DamageCase{"last field without NUL",
                   [](QByteArray &b) { putRawField(b, 2, Field::Date, QByteArray(40, 'd'), false); },
                   "자료 3(바이트 1584) Date 필드: 40바이트 안에 NUL이 없습니다"},
        DamageCase{"byte that is no CP949",
                   [](QByteArray &b) {
                       putRawField(b, 0, Field::Job,
                                   QByteArray("a\xFF"
                                              "b"));
                   },
                   "자료 1(바이트 0) Job 필드: 올바른 CP949 글이 아닙니다"},
        DamageCase{"half a character at the end",
                   [](QByteArray &b) {
                       putRawField(b, 2, Field::San, vexal::text::toCp949(QStringLiteral("서울")) + "\xB0");
                   },
                   "자료 3(바이트 1584) San 필드: 올바른 CP949 글이 아닙니다"},
        DamageCase{"control character",
                   [](QByteArray &b) {
                       putRawField(b, 0, Field::Phone,
                                   QByteArray("02\x01"
                                              "123"));
                   },
                   "자료 1(바이트 0) Phone 필드: 제어 문자 0x01이(가) 들어 있습니다"},
        DamageCase{"TAB outside the memo",
                   [](QByteArray &b) { putRawField(b, 1, Field::Name, QByteArray("a\tb")); },
                   "자료 2(바이트 792) Name 필드: 제어 문자 0x09이(가) 들어 있습니다"},
        DamageCase{"escape in the memo",
                   [](QByteArray &b) { putRawField(b, 1, Field::Memo, QByteArray("a\r\n\x1B[0m")); },
                   "자료 2(바이트 792) Memo 필드: 제어 문자 0x1b이(가) 들어 있습니다"},
        DamageCase{"empty name", [](QByteArray &b) { putRawField(b, 2, Field::Name, QByteArray()); },
                   "자료 3(바이트 1584) Name 필드: 비어 있습니다"}));

TEST_F(DbzToolsTest, EveryFaultIsListed)
{
    QByteArray book = numberedBook(4) + QByteArray(10, 'x');
    putRawField(book, 0, Field::Name, QByteArray());
    putRawField(book, 3, Field::Memo, QByteArray("\x02"));
    putRawField(book, 3, Field::Url, QByteArray(61, 'u'), false);
    ASSERT_TRUE(writeFile(path, book));
    const QStringList faults = checkDbzFile(path);
    ASSERT_EQ(faults.size(), 4) << faults.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(faults[0].startsWith(QStringLiteral("자료 1(바이트 0) Name 필드")));
    EXPECT_TRUE(faults[1].startsWith(QStringLiteral("자료 4(바이트 2376) Url 필드")));
    EXPECT_TRUE(faults[2].startsWith(QStringLiteral("자료 4(바이트 2376) Memo 필드")));
    EXPECT_TRUE(faults[3].startsWith(QStringLiteral("마지막 온전한 자료 뒤에 10바이트")));
}

TEST_F(DbzToolsTest, AnUnreadableFileIsAFault)
{
    const QStringList faults = checkDbzFile(path); // there is no file
    ASSERT_EQ(faults.size(), 1);
    EXPECT_TRUE(faults[0].contains(QStringLiteral("VEXAL.DBZ"))) << faults[0].toStdString();

    int seen = 0;
    const vexal::io::Status s = checkDbzFile(path, [&seen](const QString &) { ++seen; });
    EXPECT_FALSE(s.ok());
    EXPECT_EQ(seen, 0);

    // A folder opens but cannot be read; it is no book with trailing bytes.
    const QStringList folder = checkDbzFile(dir.path());
    ASSERT_EQ(folder.size(), 1) << folder.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(folder[0].startsWith(QStringLiteral("읽을 수 없습니다")));
}

// ---- CSV -------------------------------------------------------------------------------------

TEST(Csv, HeaderNamesTheTwentyFieldsInLayoutOrder)
{
    EXPECT_EQ(dumpCsvHeader(),
              QByteArray("Name,Phone,Email,San,Job,Url,Zumin,Hobby,Address,Cars,Age,HandPhone,Sex,"
                         "NickName,Birth,BloodType,ZipCode,ResPect,Memo,Date\r\n"));
}

TEST(Csv, FieldsAreQuotedOnlyWhenTheyMustBe)
{
    const std::pair<QString, QByteArray> cases[] = {
        {QString(), QByteArray()},
        {QStringLiteral("plain text"), QByteArray("plain text")},
        {QStringLiteral(" 홍길동 "), QStringLiteral(" 홍길동 ").toUtf8()},
        {QStringLiteral("a,b"), QByteArray("\"a,b\"")},
        {QStringLiteral("say \"hi\""), QByteArray("\"say \"\"hi\"\"\"")},
        {QStringLiteral("\""), QByteArray("\"\"\"\"")},
        {QStringLiteral("a\r\nb"), QByteArray("\"a\r\nb\"")},
        {QStringLiteral("a\rb"), QByteArray("\"a\rb\"")},
        {QStringLiteral("a\nb"), QByteArray("\"a\nb\"")},
        {QStringLiteral("a\tb;c'd"), QByteArray("a\tb;c'd")},
    };
    for (const auto &[text, csv] : cases)
        EXPECT_EQ(csvField(text), csv) << text.toStdString();
}

TEST(Csv, RowOfTheUntouchedRecord)
{
    EXPECT_EQ(QString::fromUtf8(dumpCsvRow(personNamed(QStringLiteral("홍길동")))),
              QStringLiteral("홍길동,,[없음],,,[없음],000000-0000000,[빠짐],[빠짐],없다,,[없음],남자,[없음],"
                             "    년  월  일,?,000-000,[빠짐],,2000년 8월 5일 14시 3분 9초 \r\n"));
}

TEST_F(DbzToolsTest, DumpWritesEveryRecordUnscrambledAndReadsBack)
{
    QByteArray book = bytesOf(busyRecord()) + bookOf({QStringLiteral("김철수")});
    putRawField(book, 1, Field::Job, QByteArray("a\xFF"));
    ASSERT_TRUE(writeFile(path, book + QByteArray(100, 'x')));

    QBuffer out;
    out.open(QIODevice::WriteOnly);
    ASSERT_TRUE(dumpCsv(path, &out).ok());
    const QList<QStringList> rows = parseCsv(out.data());
    ASSERT_EQ(rows.size(), 3) << "header and two records; the stray bytes are no record";
    EXPECT_EQ(rows[0].join(QLatin1Char(',')).toUtf8() + "\r\n", dumpCsvHeader());
    for (int r = 0; r < 2; ++r) {
        const PersonRecord record = recordFrom(book, r);
        ASSERT_EQ(rows[r + 1].size(), kFieldCount);
        for (const FieldInfo &info : fieldTable())
            EXPECT_EQ(rows[r + 1][static_cast<int>(info.field)], fieldText(record, info.field)) << info.name;
    }
    EXPECT_EQ(rows[1][0], QStringLiteral("홍, \"길동\""));
    EXPECT_EQ(rows[1][static_cast<int>(Field::Memo)], QStringLiteral("첫 줄\r\n\"둘째\" 줄, 끝\r\n"));
    EXPECT_EQ(rows[2][static_cast<int>(Field::Job)], QStringLiteral("a") + QChar(0xFFFD));
}

namespace {

// Remembers how much each write handed over, and can refuse writes.
class WatchingDevice : public QIODevice {
public:
    qint64 largestWrite = 0;
    qint64 total = 0;
    int writes = 0;
    bool refuse = false;

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *, qint64 size) override
    {
        if (refuse) {
            setErrorString(QStringLiteral("No space left on device"));
            return -1;
        }
        largestWrite = std::max(largestWrite, size);
        total += size;
        ++writes;
        return size;
    }
};

} // namespace

TEST_F(DbzToolsTest, DumpStreamsInPiecesOfBoundedSize)
{
    const int records = 8000;
    ASSERT_TRUE(writeFile(path, numberedBook(records)));
    WatchingDevice out;
    out.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    ASSERT_TRUE(dumpCsv(path, &out).ok());
    EXPECT_GT(out.total, 1024 * 1024);
    EXPECT_LE(out.largestWrite, 256 * 1024) << "the whole dump was built in memory";
    EXPECT_GT(out.writes, 1);
}

TEST_F(DbzToolsTest, DumpReportsARefusedWriteAndAMissingFile)
{
    ASSERT_TRUE(writeFile(path, numberedBook(3)));
    WatchingDevice out;
    out.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    out.refuse = true;
    const vexal::io::Status s = dumpCsv(path, &out);
    EXPECT_FALSE(s.ok());
    EXPECT_TRUE(s.message().contains(QStringLiteral("No space left on device"))) << s.message().toStdString();

    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    const vexal::io::Status missing = dumpCsv(dir.filePath(QStringLiteral("none.DBZ")), &buffer);
    EXPECT_FALSE(missing.ok());
    EXPECT_TRUE(missing.message().contains(QStringLiteral("none.DBZ")));
}
