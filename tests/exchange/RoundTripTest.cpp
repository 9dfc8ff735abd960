// Out and back in: a book written as vCard or CSV and read into an empty book gives the same
// records, byte for byte; and the vCard files of other address books import correctly.
#include "BookTest.h"
#include "ExchangeTestSupport.h"
#include "exchange/PeopleExport.h"
#include "exchange/PeopleImport.h"
#include "exchange/VCard.h"
#include "text/Cp949.h"

#include <gtest/gtest.h>

using namespace vexal::exchange;
using vexal::store::Field;
using vexal::store::PersonRecord;
using vexal::testing::personFrom;
using vexal::testing::readFile;
using vexal::testing::recordsIn;
using vexal::testing::storedTexts;

namespace {

// People as the add dialog stores them, with everything a round trip could lose: Hangul,
// empty fields, placeholders, masks typed in part, text that needs escaping, a memo of
// several lines, names with blanks, a date that is no date.
std::vector<PersonRecord> awkwardPeople()
{
    const QString memo300 = QString(148, QChar(0xAC00)) + QStringLiteral("\r\n");
    return {
        personFrom({{Field::Name, QStringLiteral("홍길동")},
                    {Field::Phone, QStringLiteral("02-555-1234")},
                    {Field::HandPhone, QStringLiteral("010-1234-5678")},
                    {Field::Email, QStringLiteral("hong@example.com")},
                    {Field::San, QStringLiteral("서울 강남")},
                    {Field::Job, QStringLiteral("의사, 교수; 작가")},
                    {Field::Url, QStringLiteral("http://example.com/~hong?a=1,b=2;c")},
                    {Field::Zumin, QStringLiteral("800315-1234567")},
                    {Field::Hobby, QStringLiteral("바둑\\장기")},
                    {Field::Address, QStringLiteral("서울특별시 강남구 역삼동 123-4, 5층")},
                    {Field::Cars, QStringLiteral("있다")},
                    {Field::Age, QStringLiteral("45")},
                    {Field::Sex, QStringLiteral("여자")},
                    {Field::NickName, QStringLiteral("길동,홍")},
                    {Field::Birth, QStringLiteral("1980년03월15일")},
                    {Field::BloodType, QStringLiteral("AB")},
                    {Field::ZipCode, QStringLiteral("135-080")},
                    {Field::ResPect, QStringLiteral("세종대왕")},
                    {Field::Memo, QStringLiteral("첫 줄\n\t들여쓴 둘째 줄; 쉼표, 역슬래시 \\n\n\n")}}),
        personFrom({{Field::Name, QStringLiteral("김철수")}}), // every placeholder
        personFrom({{Field::Name, QStringLiteral("남궁 민수 ")},
                    {Field::Birth, QStringLiteral("1980년  월  일")},
                    {Field::Zumin, QStringLiteral("800101-       ")},
                    {Field::ZipCode, QStringLiteral("135-   ")},
                    {Field::Sex, QString()},
                    {Field::Cars, QString()},
                    {Field::Memo, memo300}}),
        personFrom({{Field::Name, QStringLiteral("John Smith")},
                    {Field::Birth, QStringLiteral("1980년02월30일")}, // typed, but no date
                    {Field::Url, QStringLiteral("\\\\server\\home")},
                    {Field::Sex, QStringLiteral("기타")},
                    {Field::Address, QStringLiteral("[빠짐]")},
                    {Field::ZipCode, QStringLiteral("999-999")},
                    {Field::NickName, QStringLiteral("J")}}),
        personFrom({{Field::Name, QStringLiteral("x")},
                    {Field::Email, QStringLiteral("[없음]")},
                    {Field::Phone, QStringLiteral(" 02 ")},
                    {Field::ZipCode, QStringLiteral("06236")}, // today's five digits
                    {Field::Job, QStringLiteral(" ")}}),
    };
}

QByteArray bookOf(const std::vector<PersonRecord> &people)
{
    QByteArray bytes;
    for (const PersonRecord &p : people)
        bytes += vexal::testing::bytesOf(p);
    return bytes;
}

class RoundTrip : public vexal::testing::FolderTest {
protected:
    QString file(const char *name) const { return dir.filePath(QLatin1String(name)); }

    // Exports `people` with `exportFile`, imports the result into an empty book, and returns
    // that book's bytes.
    template <typename Export, typename Import>
    QByteArray roundTrip(const std::vector<PersonRecord> &people, Export exportFile, Import importFile,
                         const char *exchangeName)
    {
        const QString source = file("source.DBZ");
        const QString target = file("target.DBZ");
        const QString exchange = file(exchangeName);
        EXPECT_TRUE(vexal::testing::writeFile(source, bookOf(people)));
        const ExportResult out = exportFile(source, exchange);
        EXPECT_TRUE(out.status.ok()) << out.status.message().toStdString();
        EXPECT_EQ(out.people, qint64(people.size()));
        vexal::store::PersonStore store(target);
        // A later time: a kept stamp shows it came from the file.
        const ImportReport in =
            importFile(store, exchange, ImportOptions(), QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5)));
        EXPECT_EQ(in.end, ImportEnd::Written) << in.error.toStdString();
        EXPECT_EQ(in.imported, qint64(people.size()));
        for (const PersonReport &p : in.people)
            EXPECT_EQ(p.outcome, PersonOutcome::Imported) << p.name.toStdString();
        return readFile(target);
    }
};

void expectSameBook(const QByteArray &actual, const std::vector<PersonRecord> &expected)
{
    const std::vector<PersonRecord> records = recordsIn(actual);
    ASSERT_EQ(records.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(storedTexts(records[i]), storedTexts(expected[i])) << "person " << i;
        EXPECT_EQ(vexal::testing::bytesOf(records[i]), vexal::testing::bytesOf(expected[i]))
            << "person " << i;
    }
}

} // namespace

TEST_F(RoundTrip, DbzToVCardToDbzKeepsEveryField)
{
    const std::vector<PersonRecord> people = awkwardPeople();
    const QByteArray book = roundTrip(
        people, [](const QString &from, const QString &to) { return exportVCardFile(from, to); },
        [](vexal::store::PersonStore &s, const QString &in, const ImportOptions &o, const QDateTime &now) {
            return importVCardFile(s, in, o, now);
        },
        "people.vcf");
    expectSameBook(book, people);
    EXPECT_EQ(files(),
              (QStringList{QStringLiteral("people.vcf"), QStringLiteral("source.DBZ"),
                           QStringLiteral("target.DBZ")}));
}

TEST_F(RoundTrip, DbzToCsvToDbzKeepsEveryFieldInBothEncodings)
{
    const std::vector<PersonRecord> people = awkwardPeople();
    for (const CsvEncoding encoding : {CsvEncoding::Utf8, CsvEncoding::Cp949}) {
        const QByteArray book = roundTrip(
            people,
            [encoding](const QString &from, const QString &to) { return exportCsvFile(from, to, encoding); },
            [](vexal::store::PersonStore &s, const QString &in, const ImportOptions &o,
               const QDateTime &now) { return importCsvFile(s, in, o, now); },
            "people.csv");
        expectSameBook(book, people);
        QFile::remove(file("target.DBZ"));
    }
}

TEST_F(RoundTrip, CsvExportIsTheDumpInTheChosenEncoding)
{
    const QString source = file("source.DBZ");
    ASSERT_TRUE(vexal::testing::writeFile(source, bookOf(awkwardPeople())));
    ASSERT_TRUE(exportCsvFile(source, file("utf8.csv"), CsvEncoding::Utf8).status.ok());
    ASSERT_TRUE(exportCsvFile(source, file("cp949.csv"), CsvEncoding::Cp949).status.ok());
    const QByteArray utf8 = readFile(file("utf8.csv"));
    const QByteArray cp949 = readFile(file("cp949.csv"));
    EXPECT_TRUE(utf8.startsWith("Name,Phone,Email,San,Job,Url,Zumin,Hobby,Address,Cars,Age,HandPhone,Sex,"
                                "NickName,Birth,BloodType,ZipCode,ResPect,Memo,Date\r\n"));
    EXPECT_TRUE(utf8.contains(QStringLiteral("홍길동").toUtf8()));
    EXPECT_EQ(cp949, vexal::text::toCp949(QString::fromUtf8(utf8)));
    EXPECT_TRUE(cp949.contains(vexal::text::toCp949(QStringLiteral("홍길동"))));
}

TEST_F(RoundTrip, ExportWritesAtomicallyAndNeverOverTheBook)
{
    const QString source = file("source.DBZ");
    const QByteArray bytes = bookOf(awkwardPeople());
    ASSERT_TRUE(vexal::testing::writeFile(source, bytes + QByteArray(100, 'x'))); // a stray piece
    ExportResult r = exportVCardFile(source, source);
    EXPECT_FALSE(r.status.ok());
    EXPECT_EQ(readFile(source), bytes + QByteArray(100, 'x'));

    ASSERT_TRUE(vexal::testing::writeFile(file("old.vcf"), "old"));
    vexal::testing::FaultyFileSystem fs;
    fs.failFsyncAt = 1;
    {
        vexal::io::ScopedFileSystem scoped(&fs);
        r = exportVCardFile(source, file("old.vcf"));
    }
    EXPECT_FALSE(r.status.ok());
    EXPECT_EQ(r.people, 0);
    EXPECT_EQ(readFile(file("old.vcf")), QByteArray("old"));
    EXPECT_EQ(files(), (QStringList{QStringLiteral("old.vcf"), QStringLiteral("source.DBZ")}));

    r = exportVCardFile(source, file("old.vcf"));
    ASSERT_TRUE(r.status.ok());
    EXPECT_EQ(r.people, 5) << "the stray piece is no person";
    EXPECT_EQ(readFile(file("old.vcf")).count("BEGIN:VCARD"), 5);
    EXPECT_FALSE(exportVCardFile(file("missing.DBZ"), file("x.vcf")).status.ok());
    EXPECT_FALSE(QFile::exists(file("x.vcf")));
}

// ---- vCard files of other address books ------------------------------------------------------

class OtherBooks : public vexal::testing::BookTest {
protected:
    // Imports a fixture into the empty book and returns the stored texts of every person.
    QList<QStringList> import(const char *fixture, ImportReport *report = nullptr)
    {
        const ImportReport r = importVCardFile(store, vexal::testing::exchangeData(fixture), ImportOptions(),
                                               vexal::testing::fixedTime());
        EXPECT_EQ(r.end, ImportEnd::Written) << r.error.toStdString();
        if (report)
            *report = r;
        QList<QStringList> people;
        for (const PersonRecord &record : recordsIn(book()))
            people << storedTexts(record);
        return people;
    }

    static QStringList expected(std::initializer_list<std::pair<Field, QString>> values)
    {
        vexal::store::PersonInput input = importDefaults();
        for (const auto &[field, value] : values)
            input[field] = value;
        return storedTexts(vexal::store::buildPersonRecord(input, vexal::testing::fixedTime()).record);
    }
};

TEST_F(OtherBooks, AKdeVCard30Imports)
{
    const QList<QStringList> people = import("kde30.vcf");
    ASSERT_EQ(people.size(), 2);
    EXPECT_EQ(people[0],
              expected({{Field::Name, QStringLiteral("이순신")},
                        {Field::Address, QStringLiteral("서울특별시 강남구 역삼로 123")},
                        {Field::ZipCode, QStringLiteral("06234")},
                        {Field::Birth, QStringLiteral("1975년04월12일")},
                        {Field::Email, QStringLiteral("lee@example.org")},
                        {Field::NickName, QStringLiteral("충무공")},
                        {Field::Memo, QStringLiteral("첫째 줄\n둘째 줄, 쉼표와 ;쌍반점")},
                        {Field::HandPhone, QStringLiteral("010-9876-5432")},
                        {Field::Phone, QStringLiteral("02-123-4567")},
                        {Field::Job, QStringLiteral("해군 제독")},
                        {Field::Url, QStringLiteral("http://example.org/~lee")}}));
    EXPECT_EQ(people[1],
              expected({{Field::Name, QStringLiteral("Jane Smith")},
                        {Field::Address, QStringLiteral("Seoul Jongno-gu Sejong-daero 1")},
                        {Field::ZipCode, QStringLiteral("03154")},
                        {Field::Email, QStringLiteral("jane.smith@example.com")},
                        {Field::Memo,
                         QStringLiteral("A long note that KAddressBook folds because the line "
                                        "is longer than seventy-five octets; it goes on here.")},
                        {Field::Phone, QStringLiteral("02-000-2222")}}));
}

TEST_F(OtherBooks, AGnomeVCard40Imports)
{
    const QList<QStringList> people = import("gnome40.vcf");
    ASSERT_EQ(people.size(), 2);
    EXPECT_EQ(people[0],
              expected({{Field::Name, QStringLiteral("박지성")},
                        {Field::Phone, QStringLiteral("+82-2-555-0101")},
                        {Field::HandPhone, QStringLiteral("+82-10-5555-0202")},
                        {Field::Email, QStringLiteral("park@example.kr")},
                        {Field::Birth, QStringLiteral("    년02월25일")},
                        {Field::Sex, QStringLiteral("남자")},
                        {Field::Address, QStringLiteral("경기도 수원시 팔달구 인계동 1000")},
                        {Field::ZipCode, QStringLiteral("16489")},
                        {Field::Url, QStringLiteral("https://park.example.kr/")},
                        {Field::Memo, QStringLiteral("축구 선수, 은퇴\n두 번째 줄")}}));
    EXPECT_EQ(people[1],
              expected({{Field::Name, QStringLiteral("김연아")},
                        {Field::NickName, QStringLiteral("Queen, Yuna")},
                        {Field::Sex, QStringLiteral("여자")},
                        {Field::Birth, QStringLiteral("1990년09월05일")},
                        {Field::HandPhone, QStringLiteral("010-2222-3333")},
                        {Field::Hobby, QStringLiteral("피겨 스케이팅")}}));
}

TEST_F(OtherBooks, AVCard21WithQuotedPrintableAndFoldingImports)
{
    const QList<QStringList> people = import("phone21.vcf");
    ASSERT_EQ(people.size(), 2);
    EXPECT_EQ(people[0],
              expected({{Field::Name, QStringLiteral("유관순")},
                        {Field::HandPhone, QStringLiteral("010-1111-2222")},
                        {Field::Phone, QStringLiteral("041-222-3333")},
                        {Field::Email, QStringLiteral("yu.gwansun@example.com")},
                        {Field::Memo, QStringLiteral("첫 줄\r\n둘째 줄 이어짐")},
                        {Field::Address, QStringLiteral("충청남도 천안시 동남구 병천면")},
                        {Field::ZipCode, QStringLiteral("330-180")},
                        {Field::Birth, QStringLiteral("1902년03월16일")}}));
    EXPECT_EQ(people[1],
              expected({{Field::Name, QStringLiteral("Jiwoo Choi")},
                        {Field::Job, QStringLiteral("Senior Engineer")},
                        {Field::Phone, QStringLiteral("02-333-4444")}}));
}
