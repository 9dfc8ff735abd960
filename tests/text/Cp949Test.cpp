// CP949 conversion: byte lengths, truncation at character boundaries, characters the code
// page cannot hold, decoding of broken bytes and removal of control characters.
#include "text/Cp949.h"

#include <QByteArray>
#include <QString>

#include <ostream>

#include <gtest/gtest.h>

// Readable values in failure messages.
inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}
inline void PrintTo(const QByteArray &b, std::ostream *os)
{
    *os << "bytes \"" << b.toPercentEncoding(" ,.-_[]()?@").toStdString() << '"';
}

using namespace vexal::text;

namespace {

// "가" 0xB0A1, "나" 0xB3AA, "다" 0xB4D9 in CP949.
const QByteArray kGa("\xB0\xA1");
const QByteArray kNa("\xB3\xAA");
const QByteArray kDa("\xB4\xD9");

const QString kEmoji = QString::fromUtf8("\xF0\x9F\x98\x80"); // U+1F600, outside the BMP
const QString kRareHan = QString::fromUtf8("\xE4\xB8\x82");   // U+4E02, not among CP949's Hanja

} // namespace

// ---- byte lengths ----------------------------------------------------------------------

struct LengthCase {
    const char *utf8;
    int bytes;
};

std::ostream &operator<<(std::ostream &os, const LengthCase &c)
{
    return os << '"' << c.utf8 << '"';
}

class Cp949Length : public ::testing::TestWithParam<LengthCase> { };

TEST_P(Cp949Length, CountsBytesOfTheCodePage)
{
    const QString text = QString::fromUtf8(GetParam().utf8);
    EXPECT_EQ(cp949Length(text), GetParam().bytes);
    EXPECT_EQ(toCp949(text).size(), GetParam().bytes);
}

INSTANTIATE_TEST_SUITE_P(Table, Cp949Length,
                         ::testing::Values(LengthCase{"", 0}, LengthCase{"abc", 3}, LengthCase{"홍길동", 6},
                                           LengthCase{"홍 길동", 7}, LengthCase{"김a", 3},
                                           LengthCase{"010-1234-5678", 13}, LengthCase{"    년  월  일", 14},
                                           LengthCase{"乂囍", 4}, // Hanja of the code page
                                           LengthCase{"ㄱあ", 4}, // jamo and kana are double-byte too
                                           LengthCase{"a\xF0\x9F\x98\x80"
                                                      "b",
                                                      2})); // an emoji has no CP949 form and counts nothing

TEST(Cp949, HangulEncodesToTheKnownBytes)
{
    EXPECT_EQ(toCp949(QStringLiteral("가나다")), kGa + kNa + kDa);
    EXPECT_EQ(fromCp949(kGa + "a" + kNa), QStringLiteral("가a나"));
}

TEST(Cp949, HangulOfTheCommonSetDecodesAsInTextsWithOtherLetters)
{
    // 똠 lies outside the common set of 2,350 syllables, which a text of them alone is read by.
    const QByteArray ttom("\x8C\x63");
    for (int lead = 0xB0; lead <= 0xC8; ++lead) {
        for (int trail = 0xA1; trail <= 0xFE; ++trail) {
            const char bytes[] = {static_cast<char>(lead), static_cast<char>(trail)};
            const QByteArray pair(bytes, 2);
            const QString alone = fromCp949("a" + pair);
            ASSERT_EQ(alone.size(), 2) << std::hex << lead << ' ' << trail;
            EXPECT_EQ(QStringLiteral("똠") + alone, fromCp949(ttom + "a" + pair))
                << std::hex << lead << ' ' << trail;
        }
    }
    EXPECT_EQ(fromCp949(ttom + kGa), QStringLiteral("똠가"));
}

TEST(Cp949, RoundTripKeepsEveryEncodableCharacter)
{
    const QString text = QStringLiteral("홍길동 Hong, \"Gil-dong\" 乂囍 ㄱあ 서울시 강남구\r\n\t~");
    QString bad;
    const QByteArray bytes = toCp949(text, &bad);
    EXPECT_TRUE(bad.isEmpty());
    EXPECT_EQ(fromCp949(bytes), text);
}

// ---- truncation ----------------------------------------------------------------------------

struct TruncateCase {
    const char *utf8;
    int budget;
    const char *expectedUtf8;
};

std::ostream &operator<<(std::ostream &os, const TruncateCase &c)
{
    return os << '"' << c.utf8 << "\" in " << c.budget << " bytes";
}

class Cp949Truncate : public ::testing::TestWithParam<TruncateCase> { };

TEST_P(Cp949Truncate, NeverSplitsADoubleByteCharacter)
{
    const TruncateCase &c = GetParam();
    const QString text = QString::fromUtf8(c.utf8);
    const QString expected = QString::fromUtf8(c.expectedUtf8);

    const QByteArray cut = truncateCp949(toCp949(text), c.budget);
    EXPECT_EQ(cut, toCp949(expected));
    EXPECT_LE(cut.size(), c.budget);
    EXPECT_EQ(fromCp949(cut), expected); // decodes cleanly: no half character at the end

    EXPECT_EQ(truncateToCp949Bytes(text, c.budget), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Budgets, Cp949Truncate,
    ::testing::Values(
        TruncateCase{"가나다", 0, ""}, TruncateCase{"가나다", 1, ""}, TruncateCase{"가나다", 2, "가"},
        TruncateCase{"가나다", 3, "가"}, TruncateCase{"가나다", 4, "가나"}, TruncateCase{"가나다", 5, "가나"},
        TruncateCase{"가나다", 6, "가나다"}, TruncateCase{"가나다", 7, "가나다"},
        TruncateCase{"a가b", 1, "a"}, TruncateCase{"a가b", 2, "a"}, TruncateCase{"a가b", 3, "a가"},
        TruncateCase{"a가b", 4, "a가b"},
        TruncateCase{"a가나다라마", 10, "a가나다라"}, // an 11-byte name cut for the 10-byte field
        TruncateCase{"가나다라마바", 10, "가나다라마"}, TruncateCase{"abcdefghijk", 10, "abcdefghij"},
        TruncateCase{"갂갂", 3, "갂"})); // an extended syllable whose trail byte is a letter (0x81 0x41)

// ---- characters CP949 cannot hold ---------------------------------------------------------

struct UnencodableCase {
    QString text;
    QString kept;
    QString reported;
};

std::ostream &operator<<(std::ostream &os, const UnencodableCase &c)
{
    return os << '"' << c.text.toStdString() << '"';
}

class Cp949Unencodable : public ::testing::TestWithParam<UnencodableCase> { };

TEST_P(Cp949Unencodable, AreReportedAndLeftOutNotReplaced)
{
    const UnencodableCase &c = GetParam();
    QString bad;
    const QByteArray bytes = toCp949(c.text, &bad);
    EXPECT_EQ(bad, c.reported);
    EXPECT_EQ(bytes, toCp949(c.kept));
    EXPECT_FALSE(bytes.contains('?'));

    QString bad2;
    EXPECT_FALSE(isCp949Encodable(c.text, &bad2));
    EXPECT_EQ(bad2, c.reported);
}

INSTANTIATE_TEST_SUITE_P(
    Table, Cp949Unencodable,
    ::testing::Values(UnencodableCase{QStringLiteral("a") + kEmoji + QStringLiteral("b"),
                                      QStringLiteral("ab"), kEmoji},
                      UnencodableCase{QStringLiteral("홍") + kRareHan + QStringLiteral("동"),
                                      QStringLiteral("홍동"), kRareHan},
                      // each character is named once, in order of appearance
                      UnencodableCase{kRareHan + QStringLiteral("가") + kEmoji + kRareHan + kEmoji,
                                      QStringLiteral("가"), kRareHan + kEmoji},
                      // a lone surrogate is no character at all
                      UnencodableCase{QStringLiteral("a") + QChar(0xD800) + QStringLiteral("b"),
                                      QStringLiteral("ab"), QString(QChar(0xD800))}));

TEST(Cp949, EncodableTextIsReportedAsSuch)
{
    QString bad = QStringLiteral("stale");
    EXPECT_TRUE(isCp949Encodable(QStringLiteral("홍길동 abc"), &bad));
    EXPECT_TRUE(bad.isEmpty());
    EXPECT_TRUE(isCp949Encodable(QString()));
}

TEST(Cp949, TruncatingTextWithAnUnencodableCharacterStaysInBudget)
{
    const QString text = QStringLiteral("가") + kEmoji + QStringLiteral("나다");
    const QString cut = truncateToCp949Bytes(text, 4);
    EXPECT_LE(toCp949(cut).size(), 4);
    EXPECT_EQ(toCp949(cut), kGa + kNa);
}

// ---- decoding ------------------------------------------------------------------------------

struct DecodeCase {
    QByteArray bytes;
    QString text;
};

std::ostream &operator<<(std::ostream &os, const DecodeCase &c)
{
    PrintTo(c.bytes, &os);
    return os;
}

class Cp949Decode : public ::testing::TestWithParam<DecodeCase> { };

TEST_P(Cp949Decode, BrokenBytesBecomeReplacementCharacters)
{
    EXPECT_EQ(fromCp949(GetParam().bytes), GetParam().text);
}

const QChar kReplacement(0xFFFD);

INSTANTIATE_TEST_SUITE_P(
    Table, Cp949Decode,
    ::testing::Values(DecodeCase{QByteArray(), QString()},
                      DecodeCase{QByteArray("plain"), QStringLiteral("plain")},
                      DecodeCase{QByteArray("\x80"), QString(kReplacement)},
                      DecodeCase{QByteArray("a\xFF"
                                            "b"),
                                 QStringLiteral("a") + kReplacement + QStringLiteral("b")},
                      // a lead byte cut off at the end of the text
                      DecodeCase{kGa + QByteArray("\xB0"), QStringLiteral("가") + kReplacement},
                      // a lead byte followed by a byte that cannot trail: the following byte survives
                      DecodeCase{QByteArray("\xB0 x"), kReplacement + QStringLiteral(" x")},
                      // good text after a fault is decoded again
                      DecodeCase{QByteArray("\xFF") + kGa + kNa, kReplacement + QStringLiteral("가나")}));

TEST(Cp949, FieldDecodeStopsAtTheNulOrTheEndOfTheBuffer)
{
    const QByteArray withNul = kGa + QByteArray("b\0zzz", 5);
    EXPECT_EQ(fromCp949Field(withNul.constData(), static_cast<int>(withNul.size())), QStringLiteral("가b"));

    const QByteArray full = kGa + kNa; // fills its 4 bytes without a NUL
    EXPECT_EQ(fromCp949Field(full.constData(), 4), QStringLiteral("가나"));
    EXPECT_EQ(fromCp949Field(full.constData(), 2), QStringLiteral("가"));
    EXPECT_EQ(fromCp949Field(full.constData(), 0), QString());
}

// ---- control characters --------------------------------------------------------------------

struct ControlCase {
    QString in;
    bool keepLineBreaks;
    QString out;
};

std::ostream &operator<<(std::ostream &os, const ControlCase &c)
{
    PrintTo(c.in, &os);
    return os << (c.keepLineBreaks ? " keeping line breaks" : "");
}

class ControlCharacters : public ::testing::TestWithParam<ControlCase> { };

TEST_P(ControlCharacters, AreRemoved)
{
    EXPECT_EQ(removeControlCharacters(GetParam().in, GetParam().keepLineBreaks), GetParam().out);
}

INSTANTIATE_TEST_SUITE_P(Table, ControlCharacters,
                         ::testing::Values(
                             // 0x7F is the scramble byte: it must never reach a stored field, memo included
                             ControlCase{QStringLiteral("홍\x7F길동"), false, QStringLiteral("홍길동")},
                             ControlCase{QStringLiteral("a\x7F\r\nb"), true, QStringLiteral("a\r\nb")},
                             ControlCase{QStringLiteral("a\tb\r\nc"), false, QStringLiteral("abc")},
                             ControlCase{QStringLiteral("a\tb\r\nc"), true, QStringLiteral("a\tb\r\nc")},
                             ControlCase{QString(QChar(0)) + QStringLiteral("a\x01\x1B\x1F"), true,
                                         QStringLiteral("a")},
                             ControlCase{QStringLiteral(" ~홍길동 "), false, QStringLiteral(" ~홍길동 ")}));

TEST(ControlCharacters, EveryCodeBelowSpaceAndDeleteIsRemoved)
{
    for (char16_t u = 0; u < 0x80; ++u) {
        const QString one(QChar{u});
        const bool control = u < 0x20 || u == 0x7F;
        const bool lineBreak = u == '\t' || u == '\r' || u == '\n';
        EXPECT_EQ(removeControlCharacters(one, false).isEmpty(), control) << int(u);
        EXPECT_EQ(removeControlCharacters(one, true).isEmpty(), control && !lineBreak) << int(u);
    }
}

// Text as closely as the code page allows: marked letters keep their base letter, the rest of
// what CP949 cannot hold goes, and what it holds is never touched.
struct ClosestCase {
    QString text;
    QString closest;
    bool changed;
};

std::ostream &operator<<(std::ostream &os, const ClosestCase &c)
{
    return os << '"' << c.text.toStdString() << '"';
}

class Cp949Closest : public ::testing::TestWithParam<ClosestCase> { };

TEST_P(Cp949Closest, KeepsBaseLettersAndDropsTheRest)
{
    const ClosestCase &c = GetParam();
    bool changed = !c.changed;
    const QString closest = closestCp949Text(c.text, &changed);
    EXPECT_EQ(closest, c.closest);
    EXPECT_EQ(changed, c.changed);
    EXPECT_TRUE(isCp949Encodable(closest));
}

INSTANTIATE_TEST_SUITE_P(
    Table, Cp949Closest,
    ::testing::Values(
        ClosestCase{QStringLiteral("Ñ Ñ Ñ"), QStringLiteral("N N N"), true},
        ClosestCase{QStringLiteral("José Müller"), QStringLiteral("Jose Muller"), true},
        // decomposed input: the lone combining mark goes, the letter stays
        ClosestCase{QStringLiteral("Jose") + QChar(0x0301), QStringLiteral("Jose"), true},
        ClosestCase{QStringLiteral("a") + kEmoji + QStringLiteral("b"), QStringLiteral("ab"), true},
        ClosestCase{QStringLiteral("홍") + kRareHan + QStringLiteral("동"), QStringLiteral("홍동"), true},
        // Vietnamese stacks two marks on one letter
        ClosestCase{QStringLiteral("Nguyễn"), QStringLiteral("Nguyen"), true},
        ClosestCase{QStringLiteral("홍길동 ÷ ø ß"), QStringLiteral("홍길동 ÷ ø ß"),
                    false}, // CP949 holds these
        ClosestCase{QStringLiteral("Åsa"), QStringLiteral("Asa"), true},
        ClosestCase{QString(), QString(), false}));
