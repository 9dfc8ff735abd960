// The initial consonants of Hangul, in Unicode and in CP949, and what a syllable still being
// composed can become.
#include "text/Hangul.h"

#include "text/Cp949.h"

#include <ios>

#include <gtest/gtest.h>

using namespace vexal::text;

namespace {

TEST(HangulInitials, OfEveryCp949Character)
{
    for (char16_t u = 0xAC00; u <= 0xD7A3; ++u) {
        const QByteArray bytes = toCp949(QString(QChar(u)));
        ASSERT_EQ(bytes.size(), 2) << int(u);
        ASSERT_EQ(initialOfCp949(bytes[0], bytes[1]), (u - 0xAC00) / 588) << int(u);
    }
    for (char16_t u = 0x3131; u <= 0x314E; ++u) {
        const QByteArray bytes = toCp949(QString(QChar(u)));
        EXPECT_EQ(initialOfCp949(bytes[0], bytes[1]), initialOf(QChar(u))) << int(u);
    }
    // Every other double-byte code: what it decodes to tells.
    for (unsigned lead = 0x81; lead <= 0xFE; ++lead) {
        for (unsigned trail = 0x41; trail <= 0xFE; ++trail) {
            const char pair[] = {static_cast<char>(lead), static_cast<char>(trail)};
            const QString decoded = fromCp949(QByteArray(pair, 2));
            const int want = decoded.size() == 1 ? initialOf(decoded.at(0)) : -1;
            ASSERT_EQ(initialOfCp949(static_cast<unsigned char>(lead), static_cast<unsigned char>(trail)),
                      want)
                << std::hex << lead << ' ' << trail;
        }
    }
    EXPECT_EQ(initialOf(QChar(u'ㄳ')), -1);
    EXPECT_EQ(initialOf(QChar(u'ㅏ')), -1);
    const QByteArray hanja = toCp949(QStringLiteral("金"));
    EXPECT_EQ(initialOfCp949(hanja[0], hanja[1]), -1);
}

TEST(HangulInitials, LoneConsonantsOfBothBlocks)
{
    EXPECT_EQ(initialOf(QChar(u'ㄱ')), 0);
    EXPECT_EQ(initialOf(QChar(u'ㅎ')), 18);
    EXPECT_EQ(initialOf(QChar(char16_t(0x1112))), 18); // ᄒ of the Hangul Jamo block
    EXPECT_TRUE(isLoneInitial(QChar(char16_t(0x1100))));
    EXPECT_FALSE(isLoneInitial(QChar(u'ㄳ')));
    EXPECT_FALSE(isLoneInitial(QChar(u'가')));
    EXPECT_EQ(compatibilityConsonant(QChar(char16_t(0x1100))), QChar(u'ㄱ'));
    EXPECT_EQ(compatibilityConsonant(QChar(char16_t(0x1112))), QChar(u'ㅎ'));
    EXPECT_EQ(compatibilityConsonant(QChar(u'a')), QChar(u'a'));
}

struct ComposingCase {
    char16_t syllable;
    const char *grownStart; // UTF-8: the first syllables it grows into
    int grownSize;
    char16_t split; // 0: none
    int splitInitial;
};

class ComposingSyllables : public ::testing::TestWithParam<ComposingCase> { };

TEST_P(ComposingSyllables, GrowAsTheInputMethodComposes)
{
    const ComposingCase &c = GetParam();
    const ComposingSyllable s = composingSyllable(QChar(c.syllable));
    EXPECT_TRUE(s.grown.startsWith(QString::fromUtf8(c.grownStart))) << s.grown.toStdString();
    EXPECT_EQ(s.grown.size(), c.grownSize);
    EXPECT_EQ(s.split, c.split ? QChar(c.split) : QChar());
    EXPECT_EQ(s.splitInitial, c.splitInitial);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ComposingSyllables,
    ::testing::Values(
        // no final: every final of the vowel and of the compound vowels grown from it
        ComposingCase{u'호', "호혹혺", 4 * 28, 0, -1}, ComposingCase{u'하', "하학", 28, 0, -1},
        // a final: itself and its compound finals, or the final taken away by the next syllable
        ComposingCase{u'간', "간갅갆", 3, u'가', 2}, ComposingCase{u'갈', "갈갉갊갋갌갍갎갏", 8, u'가', 5},
        // a compound final splits at its second part
        ComposingCase{u'갉', "갉", 1, u'갈', 0}, ComposingCase{u'값', "값", 1, u'갑', 9},
        ComposingCase{u'각', "각갃", 2, u'가', 0}));

} // namespace
