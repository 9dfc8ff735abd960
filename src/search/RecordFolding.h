#pragma once

#include "search/IndexLayout.h"
#include "store/Scramble.h"
#include "text/Hangul.h"

#include <array>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#include <tmmintrin.h>
#endif

// The texts of a stored (scrambled) record as the search index's columns keep them: Latin
// capitals folded to small letters, the digits of a telephone number, the initials of a name.
// The hot loops of the start-up build: 16 bytes at a time where the processor allows, with a
// byte-at-a-time twin for what does not fit, all inline for the build's loop to take in.
namespace vexal::search {

using store::kScrambleByte;

// A stored (scrambled) byte as the columns keep a single-byte character: Latin capitals as
// small letters, bytes below 32 as kOther; 0 for a byte that starts a double-byte character
// (0x80 and up once unscrambled). The stored NUL that ends a text is looked at before.
inline const std::array<unsigned char, 256> &singleBytes()
{
    static const std::array<unsigned char, 256> table = [] {
        std::array<unsigned char, 256> t{};
        for (unsigned stored = 0; stored < 256; ++stored) {
            const unsigned b = stored ^ kScrambleByte;
            t[stored] = static_cast<unsigned char>(b >= 0x80                    ? 0
                                                       : b < 0x20               ? kOther
                                                       : (b >= 'A' && b <= 'Z') ? b + 32
                                                                                : b);
        }
        return t;
    }();
    return table;
}

#ifdef __SSE2__
// Which of 16 stored bytes are text: those before the first NUL and before `size`.
inline unsigned textBits(__m128i stored, int size)
{
    const unsigned nul =
        static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(stored, _mm_setzero_si128())));
    const unsigned beforeNul = nul ? (nul & (0u - nul)) - 1 : 0xFFFFu;
    return size >= 16 ? beforeNul : beforeNul & ((1u << size) - 1);
}

// 16 unscrambled bytes of single-byte characters (all below 0x80, so signed comparisons are
// plain ones) as the columns keep them.
inline __m128i foldSingleBytes(__m128i b)
{
    const __m128i capital =
        _mm_and_si128(_mm_cmpgt_epi8(b, _mm_set1_epi8('A' - 1)), _mm_cmplt_epi8(b, _mm_set1_epi8('Z' + 1)));
    b = _mm_add_epi8(b, _mm_and_si128(capital, _mm_set1_epi8(32)));
    const __m128i control = _mm_cmplt_epi8(b, _mm_set1_epi8(0x20));
    return _mm_or_si128(_mm_andnot_si128(control, b), _mm_and_si128(control, _mm_set1_epi8(kOther)));
}

// The same 16 stored bytes at a time, as long as they are all single-byte characters: writes
// 16 bytes to `out` (room the text of `size` bytes has anyway: nothing folds longer) and
// returns how many of them are the text's, or -1 when a double-byte character comes before
// the text's end. `ended` tells whether the NUL is among them.
inline int foldSingleBytes16(const char *field, char *out, bool *ended)
{
    const __m128i stored = _mm_loadu_si128(reinterpret_cast<const __m128i *>(field));
    const unsigned text = textBits(stored, 16);
    const __m128i b = _mm_xor_si128(stored, _mm_set1_epi8(static_cast<char>(kScrambleByte)));
    if (static_cast<unsigned>(_mm_movemask_epi8(b)) & text)
        return -1;
    _mm_storeu_si128(reinterpret_cast<__m128i *>(out), foldSingleBytes(b));
    *ended = text != 0xFFFFu;
    return __builtin_ctz(~text); // the text's bits are the lowest ones
}
#endif

// Whether `t` may follow a lead byte in a CP949 double-byte character.
inline bool isTrail(unsigned t)
{
    return text::hangul::isLatinTrail(t) || (t >= 0x81 && t <= 0xFE);
}

// Latin capitals to small letters, bytes below 32 to kOther, in a CP949 text that ends at a
// NUL or after `size` bytes, read from its scrambled form. A double-byte character is copied
// whole (its second byte may look like a Latin letter); a byte that starts one without a fit
// second byte becomes kOther. With `initials`, one initials byte per character goes there.
// Returns the end of what was written to `out`.
inline char *foldField(const char *field, int size, char *out, char **initials)
{
    int i = 0;
#ifdef __SSE2__
    // Mostly e-mail addresses: Latin letters, digits and signs, 16 at a time.
    while (i + 16 <= size) {
        bool ended = false;
        const int n = foldSingleBytes16(field + i, out, &ended);
        if (n < 0)
            break;
        out += n;
        if (initials) {
            std::memset(*initials, kOther, static_cast<size_t>(n));
            *initials += n;
        }
        if (ended)
            return out;
        i += n;
    }
#endif
    const auto &single = singleBytes();
    const auto &initialTable = kInitialBytes;
    while (i < size && field[i] != '\0') {
        const unsigned char c = single[static_cast<unsigned char>(field[i])];
        if (c != 0) {
            *out++ = static_cast<char>(c);
            if (initials)
                *(*initials)++ = kOther;
            ++i;
            continue;
        }
        const unsigned b = static_cast<unsigned char>(field[i]) ^ kScrambleByte;
        const unsigned t = i + 1 < size && field[i + 1] != '\0'
            ? static_cast<unsigned char>(field[i + 1]) ^ kScrambleByte
            : 0;
        if (b >= 0x81 && b <= 0xFE && isTrail(t)) {
            *out++ = static_cast<char>(b);
            *out++ = static_cast<char>(t);
            if (initials)
                *(*initials)++ = static_cast<char>(initialTable[(b << 8) | t]);
            i += 2;
        } else {
            *out++ = kOther;
            if (initials)
                *(*initials)++ = kOther;
            ++i;
        }
    }
    return out;
}

// The digits of a text, nothing else; without a branch for what each byte is.
inline char *digitsOfScalar(const char *field, int size, char *out)
{
    for (int i = 0; i < size && field[i] != '\0'; ++i) {
        const unsigned b = static_cast<unsigned char>(field[i]) ^ kScrambleByte;
        *out = static_cast<char>(b);
        out += b - '0' < 10u;
    }
    return out;
}

#ifdef __SSE2__
// For every set of 8 bytes (a bit each), the shuffle that brings those bytes to the front.
constexpr std::array<std::array<unsigned char, 8>, 256> makeGatherShuffles()
{
    std::array<std::array<unsigned char, 8>, 256> t{};
    for (unsigned bits = 0; bits < 256; ++bits) {
        unsigned k = 0;
        for (unsigned i = 0; i < 8; ++i)
            if (bits & (1u << i))
                t[bits][k++] = static_cast<unsigned char>(i);
        while (k < 8)
            t[bits][k++] = 0x80; // a zero byte
    }
    return t;
}
inline constexpr std::array<std::array<unsigned char, 8>, 256> kGatherShuffles = makeGatherShuffles();

// How many bits of a byte are set (a processor with SSSE3 need not count them itself).
inline constexpr std::array<unsigned char, 256> kBitCounts = [] {
    std::array<unsigned char, 256> t{};
    for (unsigned bits = 1; bits < 256; ++bits)
        t[bits] = static_cast<unsigned char>(t[bits >> 1] + (bits & 1));
    return t;
}();

// The digits of a telephone number 16 bytes at a time, gathered with a byte shuffle: writes up
// to 8 bytes past the digits (room the column's text has). Only for processors with SSSE3.
__attribute__((target("ssse3"))) inline char *digitsOfGathered(const char *field, int size, char *out)
{
    const __m128i stored = _mm_loadu_si128(reinterpret_cast<const __m128i *>(field));
    const unsigned text = textBits(stored, size);
    const __m128i b = _mm_xor_si128(stored, _mm_set1_epi8(static_cast<char>(kScrambleByte)));
    const __m128i fromZero = _mm_sub_epi8(b, _mm_set1_epi8('0'));
    const unsigned digits = text
        & static_cast<unsigned>(_mm_movemask_epi8(
            _mm_cmpeq_epi8(_mm_min_epu8(fromZero, _mm_set1_epi8(9)), fromZero)));
    const unsigned low = digits & 0xFF;
    const unsigned high = digits >> 8;
    const auto shuffle = [](unsigned bits) {
        return _mm_loadl_epi64(reinterpret_cast<const __m128i *>(kGatherShuffles[bits].data()));
    };
    _mm_storel_epi64(reinterpret_cast<__m128i *>(out), _mm_shuffle_epi8(b, shuffle(low)));
    out += kBitCounts[low];
    _mm_storel_epi64(reinterpret_cast<__m128i *>(out), _mm_shuffle_epi8(_mm_srli_si128(b, 8), shuffle(high)));
    out += kBitCounts[high];
    if (text == 0xFFFFu && size > 16) // no end yet among the first 16 bytes
        out = digitsOfScalar(field + 16, size - 16, out);
    return out;
}

inline const bool kGatherDigits = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("ssse3") != 0;
}();
#endif

// The digits of a telephone number field; may write up to 8 bytes past them.
inline char *digitsOf(const char *field, int size, char *out)
{
#ifdef __SSE2__
    if (kGatherDigits && size >= 16)
        return digitsOfGathered(field, size, out);
#endif
    return digitsOfScalar(field, size, out);
}

#ifdef __SSE2__
// A name all of whose characters are double-byte ones of the common range (both bytes 0xA1 ..
// 0xFE), or all single-byte ones, the 16 stored bytes at `field` holding the name's `size`
// bytes: writes 16 bytes to `out` and the initials, as foldField() would, and returns the end
// of the text. Null for any other name (written bytes are then to be overwritten).
inline char *foldNameQuickly(const char *field, int size, char *out, char **initials)
{
    const __m128i stored = _mm_loadu_si128(reinterpret_cast<const __m128i *>(field));
    const unsigned text = textBits(stored, size);
    const int length = __builtin_ctz(~text); // the text's bits are the lowest ones
    const __m128i b = _mm_xor_si128(stored, _mm_set1_epi8(static_cast<char>(kScrambleByte)));
    const unsigned high = static_cast<unsigned>(_mm_movemask_epi8(b)) & text;
    if (high == 0) {
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out), foldSingleBytes(b));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(*initials), _mm_set1_epi8(kOther));
        *initials += length;
        return out + length;
    }
    const __m128i common =
        _mm_and_si128(_mm_cmpeq_epi8(_mm_max_epu8(b, _mm_set1_epi8(static_cast<char>(0xA1))), b),
                      _mm_cmpeq_epi8(_mm_min_epu8(b, _mm_set1_epi8(static_cast<char>(0xFE))), b));
    if ((static_cast<unsigned>(_mm_movemask_epi8(common)) & text) != text || length % 2 != 0)
        return nullptr;
    _mm_storeu_si128(reinterpret_cast<__m128i *>(out), b);
    const auto &initialTable = kInitialBytes;
    for (int i = 0; i < length; i += 2)
        *(*initials)++ = static_cast<char>(initialTable[codeAt(out + i)]);
    return out + length;
}
#endif

// The placeholder of an e-mail left blank, "[없음]", as stored: its CP949 bytes scrambled, and
// its NUL. Spelt out: a converter's first use would cost the start-up most of a millisecond.
inline constexpr int kNoEmailSize = 7;
inline constexpr std::array<char, kNoEmailSize> kStoredNoEmail = [] {
    constexpr unsigned char plain[kNoEmailSize - 1] = {0x5B, 0xBE, 0xF8, 0xC0, 0xBD, 0x5D};
    std::array<char, kNoEmailSize> a{};
    for (int i = 0; i < kNoEmailSize - 1; ++i)
        a[static_cast<size_t>(i)] = static_cast<char>(plain[i] ^ kScrambleByte);
    return a;
}();

} // namespace vexal::search
