// Reading CSV files of people: RFC 4180 rows with their lines, the encoding, the header.
#include "ExchangeTestSupport.h"
#include "exchange/CsvTable.h"
#include "text/Cp949.h"

#include <gtest/gtest.h>

using namespace vexal::exchange;
using vexal::store::Field;

TEST(CsvParse, QuotedValuesMaySpanLinesAndRowsKeepTheirFirstLine)
{
    const CsvTable t =
        parseCsv(QStringLiteral("a,b\r\n\"x, \"\"y\"\"\",\"one\r\ntwo\nthree\"\r\nlast,\r\n\nlf\rcr"));
    EXPECT_EQ(t.unclosedQuoteLine, 0);
    ASSERT_EQ(t.rows.size(), 6);
    EXPECT_EQ(t.rows[0].cells, (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    EXPECT_EQ(t.rows[1].line, 2);
    EXPECT_EQ(t.rows[1].cells,
              (QStringList{QStringLiteral("x, \"y\""), QStringLiteral("one\r\ntwo\nthree")}));
    EXPECT_EQ(t.rows[2].line, 5);
    EXPECT_EQ(t.rows[2].cells, (QStringList{QStringLiteral("last"), QString()}));
    EXPECT_EQ(t.rows[3].line, 6);
    EXPECT_EQ(t.rows[3].cells, QStringList{QString()});
    EXPECT_EQ(t.rows[4].line, 7);
    EXPECT_EQ(t.rows[5].line, 8);
    EXPECT_EQ(t.rows[5].cells, QStringList{QStringLiteral("cr")});

    EXPECT_EQ(parseCsv(QStringLiteral("Name\r\n김\r\n\"open\r\nnever closed")).unclosedQuoteLine, 3);
    EXPECT_EQ(parseCsv(QStringLiteral("a\"b,c")).rows[0].cells[0], QStringLiteral("a\"b"));
}

TEST(CsvEncoding, Utf8IsTakenWhenValidOtherwiseCp949)
{
    const QString hangul = QStringLiteral("홍길동,서울");
    EXPECT_EQ(detectEncoding(hangul.toUtf8()), TextEncoding::Utf8);
    EXPECT_EQ(detectEncoding(vexal::text::toCp949(hangul)), TextEncoding::Cp949);
    EXPECT_EQ(detectEncoding("plain ascii"), TextEncoding::Utf8);
    EXPECT_EQ(detectEncoding("\xEF\xBB\xBFName"), TextEncoding::Utf8);
    EXPECT_EQ(decodeText("\xEF\xBB\xBFName", TextEncoding::Utf8), QStringLiteral("Name"));
    EXPECT_EQ(decodeText(vexal::text::toCp949(hangul), TextEncoding::Cp949), hangul);
}

TEST(CsvPeople, ACp949FileWithTheDialogsLabelsImports)
{
    const QByteArray data = vexal::testing::readFile(vexal::testing::exchangeData("people-cp949.csv"));
    ASSERT_FALSE(data.isEmpty());
    const SourceBook book = peopleFromCsv(data);
    ASSERT_TRUE(book.status.ok()) << book.status.message().toStdString();
    EXPECT_TRUE(book.warnings.isEmpty()) << book.warnings.join(QLatin1Char('\n')).toStdString();
    ASSERT_EQ(book.people.size(), 3);

    const SourcePerson &jeong = book.people[0];
    EXPECT_EQ(jeong.line, 2);
    EXPECT_EQ(jeong.input.Name, QStringLiteral("정약용"));
    EXPECT_EQ(jeong.input.Phone, QStringLiteral("031-555-1234"));
    EXPECT_EQ(jeong.input.Address, QStringLiteral("경기도 남양주시 조안면 능내리"));
    EXPECT_EQ(jeong.input.ZipCode, QStringLiteral("472-900"));
    EXPECT_EQ(jeong.input.Memo, QStringLiteral("목민심서, 경세유표"));
    EXPECT_EQ(jeong.input.Birth, QStringLiteral("1762년06월16일")) << "a date becomes the mask's form";
    EXPECT_EQ(jeong.input.Hobby, QStringLiteral("저술과 연구"));

    const SourcePerson &shin = book.people[1];
    EXPECT_EQ(shin.line, 3);
    EXPECT_EQ(shin.input.Memo, QStringLiteral("첫 줄\r\n둘째 줄"));
    EXPECT_EQ(shin.input.Sex, QStringLiteral("여자"));
    EXPECT_EQ(shin.input.Birth, vexal::store::kUntouchedBirth) << "an empty birthday is the untouched mask";
    EXPECT_EQ(shin.input.ZipCode, vexal::store::kUntouchedZipCode);

    EXPECT_EQ(book.people[2].line, 5) << "the line after a row of two lines";
    EXPECT_EQ(book.people[2].input.Email, QStringLiteral("[없음]"));
}

TEST(CsvPeople, TheHeaderDecidesWhatIsRead)
{
    // Unknown and repeated columns are ignored with a warning; field names in any case.
    SourceBook book =
        peopleFromCsv(QByteArray("NAME,Shoe size,phone,Phone,date\r\n김,270,02-1,02-2,어제\r\n"));
    ASSERT_TRUE(book.status.ok());
    ASSERT_EQ(book.warnings.size(), 2);
    EXPECT_TRUE(book.warnings[0].contains(QLatin1String("Shoe size")));
    EXPECT_TRUE(book.warnings[1].contains(QLatin1String("Phone")));
    ASSERT_EQ(book.people.size(), 1);
    EXPECT_EQ(book.people[0].input.Phone, QStringLiteral("02-1"));
    EXPECT_EQ(book.people[0].input.Date, QStringLiteral("어제"));

    // Without a Name column, or without any row, the file is refused.
    book = peopleFromCsv(QByteArray("Phone,Email\r\n02-1,a@example.com\r\n"));
    EXPECT_FALSE(book.status.ok());
    EXPECT_TRUE(book.status.message().contains(QLatin1String("Name")));
    EXPECT_FALSE(peopleFromCsv(QByteArray("\r\n\r\n")).status.ok());
    EXPECT_FALSE(peopleFromCsv(QByteArray("Name\r\n\"김\r\n")).status.ok()) << "a quote never closed";
}

TEST(CsvPeople, RowsThatDoNotFitTheHeaderAreMarked)
{
    const SourceBook book = peopleFromCsv(QByteArray("Phone,Name\r\n"
                                                     "02-1,김\r\n"
                                                     "02-2,이,서울,x\r\n" // two values too many
                                                     ",,\r\n"             // nothing: passed over
                                                     "02-3\r\n"           // too few: the rest is blank
                                                     "02-4,박,,\r\n"));   // empty extra values are harmless
    ASSERT_TRUE(book.status.ok());
    ASSERT_EQ(book.people.size(), 4);
    EXPECT_TRUE(book.people[0].unreadable.isEmpty());
    EXPECT_EQ(book.people[1].line, 3);
    EXPECT_EQ(book.people[1].input.Name, QStringLiteral("이"));
    EXPECT_FALSE(book.people[1].unreadable.isEmpty());
    EXPECT_EQ(book.people[2].line, 5);
    EXPECT_EQ(book.people[2].input.Name, QString());
    EXPECT_TRUE(book.people[3].unreadable.isEmpty());
    EXPECT_EQ(book.people[3].input.Name, QStringLiteral("박"));
}
