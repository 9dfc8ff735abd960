#pragma once

#include <QChar>
#include <QString>

#include <array>
#include <cstddef>

// Hangul as the search sees it: the initial consonant of a syllable, in Unicode and in CP949,
// and what a syllable still being composed by an input method can become.
namespace vexal::text {

// The initial consonant of a Hangul syllable or the lone consonant itself, as 0 (ㄱ) .. 18 (ㅎ)
// in the order ㄱ ㄲ ㄴ ㄷ ㄸ ㄹ ㅁ ㅂ ㅃ ㅅ ㅆ ㅇ ㅈ ㅉ ㅊ ㅋ ㅌ ㅍ ㅎ; -1 for anything else (also the
// consonants that cannot begin a syllable, such as ㄳ).
int initialOf(QChar c);
// The same for one CP949 double-byte character (`lead` and `trail`).
int initialOfCp949(unsigned char lead, unsigned char trail);

// Whether `c` is a lone consonant that can begin a syllable (compatibility jamo or the initial
// consonants of the Hangul Jamo block).
bool isLoneInitial(QChar c);
// The compatibility consonant (U+3131 ..) CP949 has for an initial consonant of the Hangul Jamo
// block (U+1100 .. U+1112); any other character as it is.
QChar compatibilityConsonant(QChar c);

bool isHangulSyllable(QChar c);

// Compatibility jamo U+3131 .. U+314E (also CP949 0xA4A1 .. 0xA4BE, in the same order) to the
// initial consonants 0 .. 18; -1 for the consonants that only end a syllable and the vowels.
inline constexpr std::array<signed char, 30> kCompatibilityInitial = {
    0,  1, -1, 2, -1, -1, 3,  4,  5,  -1, -1, -1, -1, -1, -1,
    -1, 6, 7,  8, -1, 9,  10, 11, 12, 13, 14, 15, 16, 17, 18,
};

namespace hangul {

// The Hangul syllables of CP949 come in two runs, each in Unicode order, so that the initial
// consonant only ever grows along a run: the 2,350 of KS X 1001 (leads 0xB0 .. 0xC8, trails
// 0xA1 .. 0xFE) and the 8,822 others (leads 0x81 .. 0xC6, the trails 0x41 .. 0x5A, 0x61 .. 0x7A
// and 0x81 .. 0xFE, from lead 0xA1 on only to 0xA0). The first code of each consonant:
inline constexpr std::array<quint16, 19> kKsFirst = {
    0xB0A1, 0xB1EE, 0xB3AA, 0xB4D9, 0xB5FB, 0xB6F3, 0xB8B6, 0xB9D9, 0xBAFC, 0xBBE7,
    0xBDCE, 0xBEC6, 0xC0DA, 0xC2A5, 0xC2F7, 0xC4AB, 0xC5B8, 0xC6C4, 0xC7CF,
};
inline constexpr std::array<quint16, 19> kExtendedFirst = {
    0x8141, 0x838A, 0x85FA, 0x88A3, 0x8B4D, 0x8DEB, 0x90A2, 0x934B, 0x95BE, 0x98AB,
    0x9AF0, 0x9DD0, 0x9FE8, 0xA441, 0xAA43, 0xAF87, 0xB56A, 0xBB4E, 0xC099,
};

constexpr bool isLatinTrail(unsigned t)
{
    return (t >= 0x41 && t <= 0x5A) || (t >= 0x61 && t <= 0x7A);
}

// The consonant of `code` along a run, from `reached`, the consonant of a smaller code of it.
constexpr int initialInRun(const std::array<quint16, 19> &first, unsigned code, size_t &reached)
{
    while (reached + 1 < first.size() && first[reached + 1] <= code)
        ++reached;
    return static_cast<int>(reached);
}

} // namespace hangul

// A byte for every CP949 double-byte code (lead << 8 | trail): `first` + the initial consonant
// of a Hangul syllable or lone consonant, `none` for any other code. The codes are visited in
// order so that each run's consonant is only ever moved on. For a table made when the program
// is built: one made at run time would cost the start-up its page faults.
constexpr std::array<unsigned char, 65536> cp949InitialTable(unsigned char first, unsigned char none)
{
    using hangul::initialInRun;
    using hangul::isLatinTrail;
    std::array<unsigned char, 65536> t{};
    for (size_t code = 0; code < t.size(); ++code)
        t[code] = none;
    size_t ks = 0;
    size_t extended = 0;
    for (unsigned lead = 0x81; lead <= 0xC8; ++lead) {
        for (unsigned trail = 0x41; trail <= 0xFE; ++trail) {
            const unsigned code = (lead << 8) | trail;
            int initial = -1;
            if (lead >= 0xB0 && trail >= 0xA1 && trail <= 0xFE)
                initial = initialInRun(hangul::kKsFirst, code, ks);
            else if (lead == 0xA4 && trail >= 0xA1 && trail <= 0xBE)
                initial = kCompatibilityInitial[trail - 0xA1];
            else if ((lead <= 0xA0 && (isLatinTrail(trail) || trail >= 0x81))
                     || (lead >= 0xA1 && lead <= 0xC6
                         && (isLatinTrail(trail) || (trail >= 0x81 && trail <= 0xA0)) && code <= 0xC652))
                initial = initialInRun(hangul::kExtendedFirst, code, extended);
            if (initial >= 0)
                t[code] = static_cast<unsigned char>(first + initial);
        }
    }
    return t;
}

// What a Hangul syllable still being composed can become as the next keys are typed, as Korean
// input methods compose: a vowel grows into the compound vowels that start with it (ㅗ ㅜ ㅡ), a
// final into the compound finals that start with it (ㄱ ㄴ ㄹ ㅂ); a vowel after a final takes
// the final (or the second part of a compound one) away as the initial of a new syllable.
struct ComposingSyllable {
    // The syllables it may become by itself: without a final (호) the same initial and vowel,
    // or a compound vowel grown from it, with any final (호 혹 홍 화 횡 ...); with a final (간)
    // itself and the compound finals grown from it (갅 갆).
    QString grown;
    // With a final: the syllable without it (or without the second part of a compound final,
    // 갉 to 갈), which a syllable beginning with `splitInitial` then follows (가나); otherwise
    // null and -1.
    QChar split;
    int splitInitial = -1;
};
// For a Hangul syllable (isHangulSyllable).
ComposingSyllable composingSyllable(QChar syllable);

} // namespace vexal::text
