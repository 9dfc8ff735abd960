// Building a stored record from the add dialog's inputs: the time stamp, the placeholder
// rules at their thresholds, and inputs that do not fit.
#include "store/RecordBuilder.h"

#include "TestBook.h"
#include "text/Cp949.h"

#include <ostream>

#include <gtest/gtest.h>

using namespace vexal::store;
using namespace vexal::testing;
using vexal::text::cp949Length;

// ---- time stamp ------------------------------------------------------------------------------

struct StampCase {
    QDateTime when;
    const char *expected;
};

std::ostream &operator<<(std::ostream &os, const StampCase &c)
{
    return os << c.expected;
}

class DateStampTable : public ::testing::TestWithParam<StampCase> { };

TEST_P(DateStampTable, WritesEveryPartWithoutLeadingZeros)
{
    const QString stamp = dateStamp(GetParam().when);
    EXPECT_EQ(stamp, QString::fromUtf8(GetParam().expected));
    EXPECT_LE(cp949Length(stamp), 32);
}

INSTANTIATE_TEST_SUITE_P(Table, DateStampTable,
                         ::testing::Values(StampCase{QDateTime(QDate(2000, 8, 5), QTime(14, 3, 9)),
                                                     "2000년 8월 5일 14시 3분 9초 "},
                                           StampCase{QDateTime(QDate(2001, 1, 1), QTime(0, 0, 0)),
                                                     "2001년 1월 1일 0시 0분 0초 "},
                                           StampCase{QDateTime(QDate(2000, 12, 31), QTime(23, 59, 59)),
                                                     "2000년 12월 31일 23시 59분 59초 "}));

TEST(DateStamp, LongestStampIs32BytesAndIsStoredWhole)
{
    const QDateTime late(QDate(2000, 12, 31), QTime(23, 59, 59));
    EXPECT_EQ(cp949Length(dateStamp(late)), 32);
    PersonInput input = untouchedInput();
    input.Name = QStringLiteral("a");
    const BuildResult built = buildPersonRecord(input, late);
    EXPECT_EQ(fieldText(built.record, Field::Date), dateStamp(late));
    EXPECT_TRUE(built.problems.isEmpty());
}

// ---- field rules -----------------------------------------------------------------------------

struct RuleCase {
    Field field;
    QString typed;
    QString stored;
};

std::ostream &operator<<(std::ostream &os, const RuleCase &c)
{
    return os << fieldInfo(c.field).name << " \"" << c.typed.toStdString() << '"';
}

class FieldRules : public ::testing::TestWithParam<RuleCase> { };

TEST_P(FieldRules, StoreTheTextTheRulesGive)
{
    const RuleCase &c = GetParam();
    PersonInput input = untouchedInput();
    input.Name = QStringLiteral("홍길동");
    input[c.field] = c.typed;
    const BuildResult built = buildPersonRecord(input, fixedTime());
    EXPECT_EQ(fieldText(built.record, c.field), c.stored);
    EXPECT_TRUE(built.problems.isEmpty()) << built.problems.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(storedText(c.field, c.typed), c.stored);
}

const QString kNone = QStringLiteral("[없음]");
const QString kMissing = QStringLiteral("[빠짐]");

INSTANTIATE_TEST_SUITE_P(
    Thresholds, FieldRules,
    ::testing::Values(
        RuleCase{Field::Email, QStringLiteral(""), kNone},
        RuleCase{Field::Email, QStringLiteral("a@b.co.kr"), kNone},                         // 9 bytes
        RuleCase{Field::Email, QStringLiteral("ab@c.co.kr"), QStringLiteral("ab@c.co.kr")}, // 10
        RuleCase{Field::Email, QStringLiteral("홍길동@ab"), kNone}, // 9 bytes, 6 letters
        RuleCase{Field::Email, QStringLiteral("홍길동@abc"), QStringLiteral("홍길동@abc")}, // 10
        RuleCase{Field::Url, QStringLiteral("www.a.com"), kNone},                           // 9
        RuleCase{Field::Url, QStringLiteral("www.ab.com"), QStringLiteral("www.ab.com")},
        RuleCase{Field::HandPhone, QStringLiteral("011-12345"), kNone}, // 9
        RuleCase{Field::HandPhone, QStringLiteral("011-123456"), QStringLiteral("011-123456")},
        RuleCase{Field::Address, QStringLiteral("서울시 강남구 역삼1"), kMissing}, // 19 bytes
        RuleCase{Field::Address, QStringLiteral("서울시 강남구 역삼동"),
                 QStringLiteral("서울시 강남구 역삼동")}, // 20
        RuleCase{Field::Hobby, QStringLiteral(""), kMissing},
        RuleCase{Field::Hobby, QStringLiteral("책"), kMissing}, // one syllable, 2 bytes
        RuleCase{Field::Hobby, QStringLiteral("abc"), kMissing},
        RuleCase{Field::Hobby, QStringLiteral("독서"), QStringLiteral("독서")}, // two syllables, 4
        RuleCase{Field::ResPect, QStringLiteral("abc"), kMissing},
        RuleCase{Field::ResPect, QStringLiteral("세종"), QStringLiteral("세종")},
        RuleCase{Field::NickName, QStringLiteral(""), kNone},
        RuleCase{Field::NickName, QStringLiteral("a"), kNone},                 // one Latin letter
        RuleCase{Field::NickName, QStringLiteral("별"), QStringLiteral("별")}, // one syllable
        RuleCase{Field::NickName, QStringLiteral("ab"), QStringLiteral("ab")},
        RuleCase{Field::BloodType, QStringLiteral(""), QStringLiteral("?")},
        RuleCase{Field::BloodType, QStringLiteral("O"), QStringLiteral("O")},
        RuleCase{Field::BloodType, QStringLiteral("AB"), QStringLiteral("AB")},
        RuleCase{Field::BloodType, QStringLiteral(" "), QStringLiteral(" ")}, // a blank is not empty
        RuleCase{Field::Zumin, QStringLiteral("      -       "), QStringLiteral("000000-0000000")},
        RuleCase{Field::Zumin, QStringLiteral("800101-1      "), QStringLiteral("800101-1      ")},
        RuleCase{Field::Zumin, QStringLiteral("800101-1234567"), QStringLiteral("800101-1234567")},
        RuleCase{Field::ZipCode, QStringLiteral("   -   "), QStringLiteral("000-000")},
        RuleCase{Field::ZipCode, QStringLiteral("135-   "), QStringLiteral("135-   ")},
        RuleCase{Field::ZipCode, QStringLiteral("135-080"), QStringLiteral("135-080")},
        RuleCase{Field::Birth, QStringLiteral("    년  월  일"), QStringLiteral("    년  월  일")},
        RuleCase{Field::Birth, QStringLiteral("1980년 1월  일"), QStringLiteral("1980년 1월  일")},
        RuleCase{Field::Phone, QStringLiteral(""), QStringLiteral("")},
        RuleCase{Field::Phone, QStringLiteral("1"), QStringLiteral("1")},
        RuleCase{Field::San, QStringLiteral("서울"), QStringLiteral("서울")},
        RuleCase{Field::Age, QStringLiteral("99"), QStringLiteral("99")},
        RuleCase{Field::Sex, QStringLiteral(""), QStringLiteral("")},
        RuleCase{Field::Cars, QStringLiteral("있다"), QStringLiteral("있다")},
        RuleCase{Field::Memo, QStringLiteral(""), QStringLiteral("")},
        RuleCase{Field::Memo, QStringLiteral("a\nb"), QStringLiteral("a\r\nb")},
        RuleCase{Field::Memo, QStringLiteral("a\r\nb\r\n"), QStringLiteral("a\r\nb\r\n")},
        RuleCase{Field::Memo, QStringLiteral("첫줄\n\n셋째\n"), QStringLiteral("첫줄\r\n\r\n셋째\r\n")},
        RuleCase{Field::Memo, QStringLiteral("a\rb\tc"), QStringLiteral("a\r\nb\tc")}));

// Control characters never reach a field: they could be the scramble byte.
TEST(FieldRules, ControlCharactersAreDroppedBeforeTheRules)
{
    PersonInput input = untouchedInput();
    input.Name = QStringLiteral("홍\x7F길동\t");
    input.NickName = QStringLiteral("a\x01"); // one letter once the control is gone
    input.Memo = QStringLiteral("a\x7F\nb");
    const BuildResult built = buildPersonRecord(input, fixedTime());
    EXPECT_EQ(fieldText(built.record, Field::Name), QStringLiteral("홍길동"));
    EXPECT_EQ(fieldText(built.record, Field::NickName), kNone);
    EXPECT_EQ(fieldText(built.record, Field::Memo), QStringLiteral("a\r\nb"));
}

TEST(FieldRules, UntouchedInputsStoreTheDialogsDefaults)
{
    PersonInput input = untouchedInput();
    input.Name = QStringLiteral("홍길동");
    const BuildResult built = buildPersonRecord(input, fixedTime());
    EXPECT_TRUE(built.problems.isEmpty());

    const QString expected[kFieldCount] = {
        QStringLiteral("홍길동"),                       // Name
        QString(),                                      // Phone
        kNone,                                          // Email
        QString(),                                      // San
        QString(),                                      // Job
        kNone,                                          // Url
        QStringLiteral("000000-0000000"),               // Zumin
        kMissing,                                       // Hobby
        kMissing,                                       // Address
        QStringLiteral("없다"),                         // Cars
        QString(),                                      // Age
        kNone,                                          // HandPhone
        QStringLiteral("남자"),                         // Sex
        kNone,                                          // NickName
        QStringLiteral("    년  월  일"),               // Birth
        QStringLiteral("?"),                            // BloodType
        QStringLiteral("000-000"),                      // ZipCode
        kMissing,                                       // ResPect
        QString(),                                      // Memo
        QStringLiteral("2000년 8월 5일 14시 3분 9초 "), // Date
    };
    for (const FieldInfo &info : fieldTable()) {
        SCOPED_TRACE(info.name);
        EXPECT_EQ(fieldText(built.record, info.field), expected[static_cast<int>(info.field)]);
        // Behind the NUL the record is cleared, so equal inputs give equal bytes.
        const char *raw = reinterpret_cast<const char *>(&built.record) + info.offset;
        const int len = static_cast<int>(plainField(built.record, info.field).size());
        for (int i = len; i < info.size; ++i)
            ASSERT_EQ(raw[i], '\0') << "byte " << i;
    }
}

// ---- inputs that do not fit --------------------------------------------------------------------

struct MisfitCase {
    Field field;
    QString typed;
    QString stored;
};

std::ostream &operator<<(std::ostream &os, const MisfitCase &c)
{
    return os << fieldInfo(c.field).name << " \"" << c.typed.toStdString() << '"';
}

class Misfits : public ::testing::TestWithParam<MisfitCase> { };

TEST_P(Misfits, AreShortenedAndReportedByFieldName)
{
    const MisfitCase &c = GetParam();
    PersonInput input = untouchedInput();
    input.Name = QStringLiteral("홍길동");
    input[c.field] = c.typed;
    const BuildResult built = buildPersonRecord(input, fixedTime());
    EXPECT_EQ(fieldText(built.record, c.field), c.stored);
    ASSERT_EQ(built.problems.size(), 1) << built.problems.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(built.problems.first().startsWith(QLatin1String(fieldInfo(c.field).name)))
        << built.problems.first().toStdString();
    EXPECT_FALSE(fieldText(built.record, c.field).contains(QLatin1Char('?')));
}

const QString kEmoji = QString::fromUtf8("\xF0\x9F\x98\x80");
const QString kRareHan = QString::fromUtf8("\xE4\xB8\x82"); // U+4E02

INSTANTIATE_TEST_SUITE_P(
    Table, Misfits,
    ::testing::Values(MisfitCase{Field::Name, QStringLiteral("가나다라마바"), QStringLiteral("가나다라마")},
                      MisfitCase{Field::Name, QStringLiteral("a가나다라마"), QStringLiteral("a가나다라")},
                      MisfitCase{Field::Age, QStringLiteral("백살"), QStringLiteral("백")},
                      MisfitCase{Field::BloodType, QStringLiteral("ABO"), QStringLiteral("AB")},
                      MisfitCase{Field::Job, QStringLiteral("가수") + kEmoji, QStringLiteral("가수")},
                      MisfitCase{Field::San, kRareHan + QStringLiteral("서울"), QStringLiteral("서울")},
                      MisfitCase{Field::Memo, QString(301, QLatin1Char('m')),
                                 QString(300, QLatin1Char('m'))}));
