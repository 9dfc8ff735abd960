#include "text/Hangul.h"

#include <algorithm>
#include <vector>

namespace vexal::text {
namespace {

constexpr unsigned char kNoInitial = 0xFF;
constexpr std::array<unsigned char, 65536> kCp949Initials = cp949InitialTable(0, kNoInitial);

constexpr char16_t kFirstSyllable = 0xAC00;
constexpr char16_t kLastSyllable = 0xD7A3;
constexpr int kVowels = 21;
constexpr int kFinals = 28; // 0: none

constexpr char16_t syllableOf(int initial, int vowel, int final)
{
    return static_cast<char16_t>(kFirstSyllable + (initial * kVowels + vowel) * kFinals + final);
}

struct FinalSplit {
    signed char rest;    // the final left behind
    signed char initial; // the initial consonant the next syllable gets
};
// Indexed by the final 1 .. 27: ㄱ ㄲ ㄳ ㄴ ㄵ ㄶ ㄷ ㄹ ㄺ ㄻ ㄼ ㄽ ㄾ ㄿ ㅀ ㅁ ㅂ ㅄ ㅅ ㅆ ㅇ ㅈ ㅊ ㅋ ㅌ ㅍ
// ㅎ.
constexpr std::array<FinalSplit, kFinals> kFinalSplits = {{
    {0, -1}, {0, 0},  {0, 1},  {1, 9},  {0, 2},  {4, 12}, {4, 18}, {0, 3},  {0, 5},  {8, 0},
    {8, 6},  {8, 7},  {8, 9},  {8, 16}, {8, 17}, {8, 18}, {0, 6},  {0, 7},  {17, 9}, {0, 9},
    {0, 10}, {0, 11}, {0, 12}, {0, 14}, {0, 15}, {0, 16}, {0, 17}, {0, 18},
}};

std::vector<int> grownVowels(int vowel)
{
    switch (vowel) {
    case 8:
        return {8, 9, 10, 11}; // ㅗ ㅘ ㅙ ㅚ
    case 13:
        return {13, 14, 15, 16}; // ㅜ ㅝ ㅞ ㅟ
    case 18:
        return {18, 19}; // ㅡ ㅢ
    default:
        return {vowel};
    }
}

std::vector<int> grownFinals(int final)
{
    switch (final) {
    case 1:
        return {1, 3}; // ㄱ ㄳ
    case 4:
        return {4, 5, 6}; // ㄴ ㄵ ㄶ
    case 8:
        return {8, 9, 10, 11, 12, 13, 14, 15}; // ㄹ ㄺ .. ㅀ
    case 17:
        return {17, 18}; // ㅂ ㅄ
    default:
        return {final};
    }
}

} // namespace

int initialOf(QChar c)
{
    const char16_t u = c.unicode();
    if (isHangulSyllable(c))
        return (u - kFirstSyllable) / (kVowels * kFinals);
    if (u >= 0x3131 && u <= 0x314E)
        return kCompatibilityInitial[u - 0x3131];
    if (u >= 0x1100 && u <= 0x1112) // the initial consonants of the Hangul Jamo block
        return u - 0x1100;
    return -1;
}

int initialOfCp949(unsigned char lead, unsigned char trail)
{
    const unsigned char b = kCp949Initials[(unsigned(lead) << 8) | trail];
    return b == kNoInitial ? -1 : b;
}

bool isLoneInitial(QChar c)
{
    const char16_t u = c.unicode();
    return ((u >= 0x3131 && u <= 0x314E) || (u >= 0x1100 && u <= 0x1112)) && initialOf(c) >= 0;
}

QChar compatibilityConsonant(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 0x1100 || u > 0x1112)
        return c;
    return QChar(char16_t(0x3131
                          + std::find(kCompatibilityInitial.begin(), kCompatibilityInitial.end(), u - 0x1100)
                          - kCompatibilityInitial.begin()));
}

bool isHangulSyllable(QChar c)
{
    return c.unicode() >= kFirstSyllable && c.unicode() <= kLastSyllable;
}

ComposingSyllable composingSyllable(QChar syllable)
{
    ComposingSyllable result;
    const int s = syllable.unicode() - kFirstSyllable;
    const int initial = s / (kVowels * kFinals);
    const int vowel = s / kFinals % kVowels;
    const int final = s % kFinals;
    if (final == 0) {
        for (int v : grownVowels(vowel))
            for (int t = 0; t < kFinals; ++t)
                result.grown += QChar(syllableOf(initial, v, t));
    } else {
        for (int t : grownFinals(final))
            result.grown += QChar(syllableOf(initial, vowel, t));
        const FinalSplit split = kFinalSplits[static_cast<size_t>(final)];
        result.split = QChar(syllableOf(initial, vowel, split.rest));
        result.splitInitial = split.initial;
    }
    return result;
}

} // namespace vexal::text
