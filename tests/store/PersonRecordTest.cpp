// The record layout and the field scramble.
#include "store/PersonRecord.h"

#include "store/Scramble.h"
#include "text/Cp949.h"

#include <QByteArray>
#include <QString>

#include <cstring>

#include <gtest/gtest.h>

using namespace vexal::store;
using vexal::text::toCp949;

// ---- layout ----------------------------------------------------------------------------------

TEST(RecordLayout, FieldsFollowOneAnotherAndFill792Bytes)
{
    struct Expected {
        const char *name;
        int offset;
        int size;
    };
    const Expected expected[kFieldCount] = {
        {"Name", 0, 11},       {"Phone", 11, 21},     {"Email", 32, 51},  {"San", 83, 21},
        {"Job", 104, 21},      {"Url", 125, 61},      {"Zumin", 186, 16}, {"Hobby", 202, 41},
        {"Address", 243, 101}, {"Cars", 344, 11},     {"Age", 355, 4},    {"HandPhone", 359, 21},
        {"Sex", 380, 11},      {"NickName", 391, 21}, {"Birth", 412, 16}, {"BloodType", 428, 3},
        {"ZipCode", 431, 9},   {"ResPect", 440, 11},  {"Memo", 451, 301}, {"Date", 752, 40},
    };
    int next = 0;
    for (int i = 0; i < kFieldCount; ++i) {
        const FieldInfo &info = fieldTable()[static_cast<size_t>(i)];
        SCOPED_TRACE(info.name);
        EXPECT_STREQ(info.name, expected[i].name);
        EXPECT_EQ(static_cast<int>(info.field), i);
        EXPECT_EQ(info.offset, expected[i].offset);
        EXPECT_EQ(info.size, expected[i].size);
        EXPECT_EQ(info.offset, next) << "gap or overlap before the field";
        EXPECT_EQ(&fieldInfo(info.field), &info);
        next = info.offset + info.size;
    }
    EXPECT_EQ(next, kRecordSize);
    EXPECT_EQ(kRecordSize, 792);
}

TEST(RecordLayout, FieldsAreFoundByNameWithoutRegardToCase)
{
    Field f = Field::Name;
    ASSERT_TRUE(fieldByName(QStringLiteral("handphone"), &f));
    EXPECT_EQ(f, Field::HandPhone);
    ASSERT_TRUE(fieldByName(QStringLiteral("RESPECT"), &f));
    EXPECT_EQ(f, Field::ResPect);
    ASSERT_TRUE(fieldByName(QStringLiteral("Date"), &f));
    EXPECT_EQ(f, Field::Date);
    EXPECT_FALSE(fieldByName(QStringLiteral("Phone "), &f));
    EXPECT_FALSE(fieldByName(QString(), &f));
    EXPECT_FALSE(fieldByName(QStringLiteral("Mobile"), &f));
}

// ---- scramble --------------------------------------------------------------------------------

class ScrambleRoundTrip : public ::testing::TestWithParam<QByteArray> { };

TEST_P(ScrambleRoundTrip, KeepsLengthAndGivesTheTextBack)
{
    const QByteArray plain = GetParam();
    QByteArray buffer = plain; // QByteArray keeps a NUL behind its data
    scrambleField(buffer.data());
    EXPECT_EQ(std::strlen(buffer.constData()), static_cast<size_t>(plain.size()))
        << "a scrambled byte became NUL";
    if (!plain.isEmpty()) {
        EXPECT_NE(buffer, plain);
    }
    for (qsizetype i = 0; i < plain.size(); ++i)
        EXPECT_EQ(static_cast<unsigned char>(buffer[i]),
                  static_cast<unsigned char>(plain[i]) ^ kScrambleByte);

    QByteArray sized = buffer;
    scrambleField(sized.data(), static_cast<int>(sized.size()));
    EXPECT_EQ(sized, plain);
    scrambleField(buffer.data());
    EXPECT_EQ(buffer, plain);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ScrambleRoundTrip,
    ::testing::Values(
        QByteArray(), QByteArray("a"), toCp949(QStringLiteral("홍길동")),
        toCp949(QStringLiteral("2000년 8월 5일 14시 3분 9초 ")), QByteArray("line one\r\nline\ttwo\r\n"),
        QByteArray(" !\"#$%&'()*+,-./"
                   "0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`abcdefghijklmnopqrstuvwxyz{|}~"),
        QByteArray(300, 'x')));

TEST(Scramble, SizedFormStopsAtTheFieldEnd)
{
    char field[4] = {'a', 'b', 'c', 'd'}; // a field filled without its NUL
    char guard = 'z';
    scrambleField(field, 4);
    EXPECT_EQ(field[3], static_cast<char>('d' ^ kScrambleByte));
    EXPECT_EQ(guard, 'z');
    char withNul[4] = {'a', '\0', 'c', 'd'};
    scrambleField(withNul, 4);
    EXPECT_EQ(withNul[2], 'c') << "bytes behind the NUL are left alone";
}

// The scramble byte must never be a byte of stored text, or a scrambled byte would become
// NUL and cut the field short. Stored text is CP949 without control characters.
TEST(Scramble, ByteOccursInNoCp949Character)
{
    ASSERT_NE(kScrambleByte, 0);
    int doubleByte = 0;
    for (char32_t u = 0x20; u <= 0xFFFF; ++u) {
        if (u == 0x7F || (u >= 0xD800 && u <= 0xDFFF))
            continue;
        const QString one = QString(QChar(static_cast<char16_t>(u)));
        QString bad;
        const QByteArray bytes = toCp949(one, &bad);
        if (!bad.isEmpty())
            continue;
        if (bytes.size() == 2)
            ++doubleByte;
        ASSERT_FALSE(bytes.contains(static_cast<char>(kScrambleByte))) << "U+" << std::hex << u;
    }
    EXPECT_GT(doubleByte, 17000); // all of CP949's double-byte characters were looked at
    for (char c : {'\t', '\r', '\n'})
        EXPECT_NE(static_cast<unsigned char>(c), kScrambleByte);
}

// ---- plain fields ----------------------------------------------------------------------------

TEST(PlainField, StoresScrambledWithItsNulAndReadsBackPlain)
{
    PersonRecord record = emptyRecord();
    const QByteArray name = toCp949(QStringLiteral("홍길동"));
    setPlainField(record, Field::Name, name);
    const char *raw = reinterpret_cast<const char *>(&record);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(static_cast<unsigned char>(raw[i]), static_cast<unsigned char>(name[i]) ^ kScrambleByte);
    EXPECT_EQ(raw[6], '\0');
    EXPECT_EQ(plainField(record, Field::Name), name);
    EXPECT_EQ(fieldText(record, Field::Name), QStringLiteral("홍길동"));
    EXPECT_EQ(plainField(record, Field::Phone), QByteArray()) << "neighbour untouched";
}

TEST(PlainField, OverlongTextIsCutAtACharacterBoundaryAndClearsTheRest)
{
    PersonRecord record = emptyRecord();
    std::memset(&record, 'x', sizeof record);
    setPlainField(record, Field::Name, toCp949(QStringLiteral("a가나다라마"))); // 11 bytes
    EXPECT_EQ(fieldText(record, Field::Name), QStringLiteral("a가나다라"));
    const char *raw = reinterpret_cast<const char *>(&record);
    for (int i = 9; i < 11; ++i)
        EXPECT_EQ(raw[i], '\0');
    EXPECT_EQ(raw[11], 'x') << "the next field is not touched";

    setPlainField(record, Field::BloodType, QByteArray("ABC"));
    EXPECT_EQ(plainField(record, Field::BloodType), QByteArray("AB"));
}

TEST(PlainField, AFieldWithoutNulIsReadToItsEnd)
{
    PersonRecord record = emptyRecord();
    QByteArray full(11, 'k');
    scrambleField(full.data());
    std::memcpy(record.Name, full.constData(), 11);
    EXPECT_EQ(plainField(record, Field::Name), QByteArray(11, 'k'));
    EXPECT_EQ(plainField(record, Field::Phone), QByteArray());
}
