#include "search/PersonIndex.h"

#include "io/FileSystem.h"
#include "store/Scramble.h"
#include "text/Cp949.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstring>
#include <exception>
#include <fcntl.h>
#include <limits>
#include <memory>
#include <mutex>
#include <new>
#include <pthread.h>
#include <sched.h>
#include <system_error>
#include <thread>
#include <unistd.h>

#include <sys/mman.h>

#ifdef __SSE2__
#include <emmintrin.h>
#include <tmmintrin.h>
#endif

namespace vexal::search {
namespace {

using store::kScrambleByte;

constexpr char kEnd = 1;                   // ends a person's text in every column
constexpr char kMid = 2;                   // between the two numbers of the numbers column
constexpr unsigned char kFirstInitial = 8; // initials column: 8 + the consonant's number
constexpr char kOther = 31;                // initials column: a character that is not Hangul; elsewhere
                                           // a stored byte below 32
constexpr qint64 kMarkEvery = 64;          // people per mark
constexpr size_t kLargePage = 2 << 20;
constexpr int kRankCount = 5;

// ---- Hangul initials ----------------------------------------------------------------------------

// Compatibility jamo U+3131 .. U+314E (also CP949 0xA4A1 .. 0xA4BE, in the same order) to the
// initial consonants 0 .. 18; -1 for the consonants that only end a syllable and the vowels.
constexpr std::array<signed char, 30> kCompatibilityInitial = {
    0,  1, -1, 2, -1, -1, 3,  4,  5,  -1, -1, -1, -1, -1, -1,
    -1, 6, 7,  8, -1, 9,  10, 11, 12, 13, 14, 15, 16, 17, 18,
};

// The Hangul syllables of CP949 come in two runs, each in Unicode order, so that the initial
// consonant only ever grows along a run: the 2,350 of KS X 1001 (leads 0xB0 .. 0xC8, trails
// 0xA1 .. 0xFE) and the 8,822 others (leads 0x81 .. 0xC6, the trails 0x41 .. 0x5A, 0x61 .. 0x7A
// and 0x81 .. 0xFE, from lead 0xA1 on only to 0xA0). The first code of each consonant:
constexpr std::array<quint16, 19> kKsFirst = {
    0xB0A1, 0xB1EE, 0xB3AA, 0xB4D9, 0xB5FB, 0xB6F3, 0xB8B6, 0xB9D9, 0xBAFC, 0xBBE7,
    0xBDCE, 0xBEC6, 0xC0DA, 0xC2A5, 0xC2F7, 0xC4AB, 0xC5B8, 0xC6C4, 0xC7CF,
};
constexpr std::array<quint16, 19> kExtendedFirst = {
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

// The initials column's byte of every CP949 double-byte code, the codes visited in order so
// that each run's consonant is only ever moved on. Made when the program is built: a table made
// at run time would cost the start-up its page faults.
constexpr std::array<unsigned char, 65536> makeInitialBytes()
{
    std::array<unsigned char, 65536> t{};
    for (size_t code = 0; code < t.size(); ++code)
        t[code] = static_cast<unsigned char>(kOther);
    size_t ks = 0;
    size_t extended = 0;
    for (unsigned lead = 0x81; lead <= 0xC8; ++lead) {
        for (unsigned trail = 0x41; trail <= 0xFE; ++trail) {
            const unsigned code = (lead << 8) | trail;
            int initial = -1;
            if (lead >= 0xB0 && trail >= 0xA1 && trail <= 0xFE)
                initial = initialInRun(kKsFirst, code, ks);
            else if (lead == 0xA4 && trail >= 0xA1 && trail <= 0xBE)
                initial = kCompatibilityInitial[trail - 0xA1];
            else if ((lead <= 0xA0 && (isLatinTrail(trail) || trail >= 0x81))
                     || (lead >= 0xA1 && lead <= 0xC6
                         && (isLatinTrail(trail) || (trail >= 0x81 && trail <= 0xA0)) && code <= 0xC652))
                initial = initialInRun(kExtendedFirst, code, extended);
            if (initial >= 0)
                t[code] = static_cast<unsigned char>(kFirstInitial + initial);
        }
    }
    return t;
}
constexpr std::array<unsigned char, 65536> kInitialBytes = makeInitialBytes();

const std::array<unsigned char, 65536> &initialBytes()
{
    return kInitialBytes;
}

// The double-byte code of the two bytes at `c` (as the columns keep them).
unsigned codeAt(const char *c)
{
    return (static_cast<unsigned>(static_cast<unsigned char>(c[0])) << 8) | static_cast<unsigned char>(c[1]);
}

bool isTrail(unsigned t)
{
    return isLatinTrail(t) || (t >= 0x81 && t <= 0xFE);
}

// ---- memory of a column ---------------------------------------------------------------------

// Bytes mapped from the system, marked for large pages: a column is filled front to back once
// at start-up, and faulting it in 4 KiB at a time would cost more than filling it.
class Bytes {
public:
    Bytes() = default;
    ~Bytes()
    {
        if (m_data && !m_lent)
            ::munmap(m_data, m_capacity);
    }
    Bytes(const Bytes &) = delete;
    Bytes &operator=(const Bytes &) = delete;
    void swap(Bytes &other) noexcept
    {
        std::swap(m_data, other.m_data);
        std::swap(m_size, other.m_size);
        std::swap(m_capacity, other.m_capacity);
        std::swap(m_ready, other.m_ready);
        std::swap(m_lent, other.m_lent);
        std::swap(m_limited, other.m_limited);
    }

    // Starts empty in `capacity` bytes of another's memory, which must outlive it (or its move
    // to memory of its own, once it needs more).
    void borrow(char *data, size_t capacity)
    {
        Bytes none;
        swap(none);
        m_data = data;
        m_capacity = capacity;
        m_ready = capacity;
        m_lent = true;
    }
    // Memory of its own of at least `capacity` bytes, in large pages however small.
    void reserveLarge(size_t capacity) { reallocate(capacity, true); }

    char *data() const { return m_data; }
    size_t size() const { return m_size; }
    void setSize(size_t size) { m_size = size; }

    // Makes room for `more` bytes after the end and returns where they go.
    char *grow(size_t more)
    {
        if (m_size + more > m_capacity)
            reallocate(std::max(m_size + more, m_capacity * 2));
        if (m_size + more > m_ready)
            prepare(m_size + more);
        return m_data + m_size;
    }
    // Gives the first `size` bytes their memory now, in one call rather than a page fault for
    // every small page first written (some ten times as dear on a virtual machine).
    void prepare(size_t size)
    {
        size = std::min(m_capacity, std::max(size, m_ready + kPrepareAhead));
#ifdef MADV_POPULATE_WRITE
        if (size > m_ready)
            ::madvise(m_data + m_ready, size - m_ready,
                      MADV_POPULATE_WRITE); // a hint: without it the pages fault in
#endif
        m_ready = size;
    }
    void reserve(size_t capacity)
    {
        if (capacity > m_capacity)
            reallocate(capacity);
    }
    size_t capacity() const
    {
        return m_capacity;
    }
    // Borrowed memory: ends the room at `capacity` bytes (never below the size, never past the
    // memory lent), so that what follows can be lent to another, or is another's. Bytes that
    // do not fit then must go elsewhere (full()).
    void limit(size_t capacity)
    {
        m_capacity = std::max(capacity, m_size);
        m_ready = m_capacity;
        m_limited = true;
    }
    // Whether `more` bytes are beyond the room limit() left.
    bool full(size_t more) const
    {
        return m_limited && m_size + more > m_capacity;
    }
    // Lets the bytes grow past the room limit() left, into memory of their own.
    void unlimit()
    {
        m_limited = false;
    }
    // Appends the bytes of `between` and then those of `next`, when next starts in the same
    // borrowed memory right where this room ends, and the gap before it has room for between's:
    // next's move down in place and between's are copied in before them; the room then reaches
    // to the end of next's. What the move leaves behind goes back to the system. False, and
    // nothing done, otherwise. `next` is left empty.
    bool takeOver(const Bytes &between, Bytes &next)
    {
        if (!m_lent || !next.m_lent || m_data + m_capacity != next.m_data)
            return false;
        char *from = next.m_data;
        char *to = m_data + m_size + between.m_size;
        const size_t n = next.m_size;
        if (to > from)
            return false; // between's need more room than the gap
        if (to < from)
            moveDown(to, from, n);
        if (between.m_size > 0)
            std::memcpy(m_data + m_size, between.m_data, between.m_size);
        m_size += between.m_size + n;
        m_capacity += next.m_capacity;
        m_ready = m_capacity;
        m_limited = false;
        Bytes none;
        next.swap(none);
        return true;
    }
    void append(const char *bytes, size_t n)
    {
        if (n == 0)
            return;
        std::memcpy(grow(n), bytes, n);
        m_size += n;
    }

private:
    static constexpr size_t kPage = 64 << 10;
    static constexpr size_t kPrepareAhead = 64 << 10;

    void reallocate(size_t wanted, bool large = false)
    {
        // Large pages from half of one on: a large page is cleared whole when first touched, but
        // far faster than its 512 small pages fault in one by one (at a million people the names
        // and initials alone would cost some 2,600 faults).
        const size_t unit = large || wanted >= kLargePage / 2 ? kLargePage : kPage;
        const size_t capacity = (wanted + unit - 1) / unit * unit;
        void *p = m_data && !m_lent
            ? ::mremap(m_data, m_capacity, capacity, MREMAP_MAYMOVE)
            : ::mmap(nullptr, capacity, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p == MAP_FAILED)
            throw std::bad_alloc();
#ifdef MADV_HUGEPAGE
        if (unit == kLargePage)
            ::madvise(p, capacity, MADV_HUGEPAGE); // a hint: without it the pages are merely smaller
#endif
        if (m_lent) { // out of the borrowed memory into its own, and the borrowed pages given back
            std::memcpy(p, m_data, m_size);
            release(m_data, m_size);
            m_lent = false;
            m_limited = false;
            m_ready = 0;
        }
        m_data = static_cast<char *>(p);
        m_capacity = capacity;
    }

    // Moves `n` bytes at `from` down to `to` a large page at a time, and gives back to the system
    // what the move leaves behind as it goes: the memory in use grows by a large page at most,
    // not by the distance moved.
    static void moveDown(char *to, char *from, size_t n)
    {
        char *const end = to + n; // the bytes from here up are left behind
        for (size_t done = 0; done < n;) {
            const size_t step = std::min(kLargePage, n - done);
            std::memmove(to + done, from + done, step);
            done += step;
            char *const behind = std::max(end, from + done - step);
            if (from + done > behind)
                release(behind, static_cast<size_t>(from + done - behind));
        }
        if (from > end)
            release(end, static_cast<size_t>(from - end));
    }

    // Gives the whole small pages among the `n` bytes at `at` back to the system (which reads
    // them as zeros from then on).
    static void release(char *at, size_t n)
    {
        const auto page = static_cast<uintptr_t>(::sysconf(_SC_PAGESIZE));
        const uintptr_t from = (reinterpret_cast<uintptr_t>(at) + page - 1) / page * page;
        const uintptr_t to = (reinterpret_cast<uintptr_t>(at) + n) / page * page;
        if (to > from)
            ::madvise(reinterpret_cast<void *>(from), to - from,
                      MADV_DONTNEED); // a hint: the memory stays otherwise
    }

    char *m_data = nullptr;
    size_t m_size = 0;
    size_t m_capacity = 0;
    size_t m_ready = 0;     // bytes given their memory by prepare()
    bool m_lent = false;    // m_data is another's memory
    bool m_limited = false; // by limit()
};

// A stored (scrambled) byte as the columns keep a single-byte character: Latin capitals as
// small letters, bytes below 32 as kOther; 0 for a byte that starts a double-byte character
// (0x80 and up once unscrambled). The stored NUL that ends a text is looked at before.
const std::array<unsigned char, 256> &singleBytes()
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
unsigned textBits(__m128i stored, int size)
{
    const unsigned nul =
        static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(stored, _mm_setzero_si128())));
    const unsigned beforeNul = nul ? (nul & (0u - nul)) - 1 : 0xFFFFu;
    return size >= 16 ? beforeNul : beforeNul & ((1u << size) - 1);
}

// 16 unscrambled bytes of single-byte characters (all below 0x80, so signed comparisons are
// plain ones) as the columns keep them.
__m128i foldSingleBytes(__m128i b)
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
int foldSingleBytes16(const char *field, char *out, bool *ended)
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

// Latin capitals to small letters, bytes below 32 to kOther, in a CP949 text that ends at a
// NUL or after `size` bytes, read from its scrambled form. A double-byte character is copied
// whole (its second byte may look like a Latin letter); a byte that starts one without a fit
// second byte becomes kOther. With `initials`, one initials byte per character goes there.
// Returns the end of what was written to `out`.
char *foldField(const char *field, int size, char *out, char **initials)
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
    const auto &initialTable = initialBytes();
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
char *digitsOfScalar(const char *field, int size, char *out)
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
constexpr std::array<std::array<unsigned char, 8>, 256> kGatherShuffles = makeGatherShuffles();

// How many bits of a byte are set (a processor with SSSE3 need not count them itself).
constexpr std::array<unsigned char, 256> kBitCounts = [] {
    std::array<unsigned char, 256> t{};
    for (unsigned bits = 1; bits < 256; ++bits)
        t[bits] = static_cast<unsigned char>(t[bits >> 1] + (bits & 1));
    return t;
}();

// The digits of a telephone number 16 bytes at a time, gathered with a byte shuffle: writes up
// to 8 bytes past the digits (room the column's text has). Only for processors with SSSE3.
__attribute__((target("ssse3"))) char *digitsOfGathered(const char *field, int size, char *out)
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

const bool kGatherDigits = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("ssse3") != 0;
}();
#endif

// The digits of a telephone number field; may write up to 8 bytes past them.
char *digitsOf(const char *field, int size, char *out)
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
char *foldNameQuickly(const char *field, int size, char *out, char **initials)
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
    const auto &initialTable = initialBytes();
    for (int i = 0; i < length; i += 2)
        *(*initials)++ = static_cast<char>(initialTable[codeAt(out + i)]);
    return out + length;
}
#endif

// The placeholder of an e-mail left blank, "[없음]", as stored: its CP949 bytes scrambled, and
// its NUL. Spelt out: a converter's first use would cost the start-up most of a millisecond.
constexpr int kNoEmailSize = 7;
constexpr std::array<char, kNoEmailSize> kStoredNoEmail = [] {
    constexpr unsigned char plain[kNoEmailSize - 1] = {0x5B, 0xBE, 0xF8, 0xC0, 0xBD, 0x5D};
    std::array<char, kNoEmailSize> a{};
    for (int i = 0; i < kNoEmailSize - 1; ++i)
        a[static_cast<size_t>(i)] = static_cast<char>(plain[i] ^ kScrambleByte);
    return a;
}();

// ---- the best matches of one column ---------------------------------------------------------

struct Candidate {
    int rank;
    qint64 person;
};

// The best `limit` people of one column, by rank, equal ranks in the order offered (file order).
class Best {
public:
    explicit Best(int limit) : m_limit(limit) { }

    // A rank must be below this to get in.
    int cutoff() const { return static_cast<int>(m_list.size()) < m_limit ? kRankCount : m_list.back().rank; }
    bool full() const { return static_cast<int>(m_list.size()) >= m_limit; }
    void offer(int rank, qint64 person)
    {
        auto at = std::upper_bound(m_list.begin(), m_list.end(), rank,
                                   [](int r, const Candidate &c) { return r < c.rank; });
        m_list.insert(at, Candidate{rank, person});
        if (static_cast<int>(m_list.size()) > m_limit)
            m_list.pop_back();
    }
    const std::vector<Candidate> &list() const { return m_list; }

private:
    int m_limit;
    std::vector<Candidate> m_list;
};

// ---- a column ------------------------------------------------------------------------------------

class IndexColumn {
public:
    Bytes bytes;
    // While a build shares the memory after `bytes` with another: the texts that no longer fit
    // before the other's, which go between the two when they are joined.
    Bytes spill;
    std::vector<quint64> marks; // marks[k]: where person k * 64's text starts
    qint64 people = 0;

    // Starts a person's text with room for `most` bytes and its end; returns where it goes.
    char *begin(size_t most)
    {
        if (people % kMarkEvery == 0)
            marks.push_back(bytes.size() + spill.size());
        m_spilling = spill.size() > 0 || bytes.full(most + 1);
        return (m_spilling ? spill : bytes).grow(most + 1);
    }
    // Ends the person's text at `end` (inside the room begin() gave).
    void finish(char *end)
    {
        *end++ = kEnd;
        Bytes &into = m_spilling ? spill : bytes;
        into.setSize(static_cast<size_t>(end - into.data()));
        ++people;
    }

    // The person whose text holds byte `at`.
    qint64 personAt(size_t at) const
    {
        const size_t block =
            static_cast<size_t>(std::upper_bound(marks.begin(), marks.end(), at) - marks.begin()) - 1;
        const char *p = bytes.data() + marks[block];
        const char *end = bytes.data() + at;
        qint64 person = static_cast<qint64>(block) * kMarkEvery;
        while ((p = static_cast<const char *>(std::memchr(p, kEnd, static_cast<size_t>(end - p))))
               != nullptr) {
            ++person;
            ++p;
        }
        return person;
    }

    // Where the text of `person` starts (people when it is the end).
    size_t startOf(qint64 person) const
    {
        const char *p = bytes.data() + marks[static_cast<size_t>(person / kMarkEvery)];
        for (qint64 k = person % kMarkEvery; k > 0; --k)
            p = static_cast<const char *>(std::memchr(p, kEnd, bytes.size())) + 1;
        return static_cast<size_t>(p - bytes.data());
    }
    size_t endOf(size_t start) const
    {
        return static_cast<size_t>(
                   static_cast<const char *>(std::memchr(bytes.data() + start, kEnd, bytes.size() - start))
                   - bytes.data())
            + 1;
    }

    // Sets the marks from person `block` * 64 on, whose mark is right.
    void remark(size_t block)
    {
        marks.resize(std::min(marks.size(), block + 1));
        while (!marks.empty() && static_cast<qint64>(marks.size() - 1) * kMarkEvery >= people)
            marks.pop_back();
        if (marks.empty())
            return;
        const char *p = bytes.data() + marks.back();
        const char *end = bytes.data() + bytes.size();
        qint64 person = static_cast<qint64>(marks.size() - 1) * kMarkEvery;
        while (p < end) {
            p = static_cast<const char *>(std::memchr(p, kEnd, static_cast<size_t>(end - p))) + 1;
            ++person;
            if (person % kMarkEvery == 0 && person < people)
                marks.push_back(static_cast<quint64>(p - bytes.data()));
        }
    }
    void remarkAll()
    {
        marks.assign(1, 0);
        remark(0);
    }

    void remove(qint64 person)
    {
        const size_t start = startOf(person);
        const size_t end = endOf(start);
        std::memmove(bytes.data() + start, bytes.data() + end, bytes.size() - end);
        bytes.setSize(bytes.size() - (end - start));
        --people;
        remark(static_cast<size_t>(person / kMarkEvery));
    }

    qint64 memory() const { return static_cast<qint64>(bytes.size() + marks.size() * sizeof(quint64)); }

    void clear()
    {
        Bytes none;
        bytes.swap(none);
        Bytes noSpill;
        spill.swap(noSpill);
        m_spilling = false;
        marks.clear();
        people = 0;
    }

    // Empty again, keeping its memory.
    void reuse()
    {
        bytes.setSize(0);
        marks.clear();
        people = 0;
    }
    // Appends the people of `piece` to the texts spilled: this column's number of people must
    // be a whole number of marks.
    void appendSpilled(const IndexColumn &piece)
    {
        const size_t base = bytes.size() + spill.size();
        for (quint64 mark : piece.marks)
            marks.push_back(base + mark);
        spill.append(piece.bytes.data(), piece.bytes.size());
        people += piece.people;
        m_spilling = true;
    }

    // Appends the people of `after`, whose number must then be a whole number of marks (or
    // `after` empty), and the texts spilled meanwhile before them. Moves them in place when
    // `after` was lent the memory after this, copies them otherwise. `after` is left empty.
    void append(IndexColumn &after)
    {
        const size_t base = bytes.size() + spill.size();
        if (!bytes.takeOver(spill, after.bytes)) {
            bytes.unlimit();
            bytes.append(spill.data(), spill.size());
            bytes.append(after.bytes.data(), after.bytes.size());
        }
        Bytes none;
        spill.swap(none);
        m_spilling = false;
        for (quint64 mark : after.marks)
            marks.push_back(base + mark);
        people += after.people;
        after.clear();
    }

private:
    bool m_spilling = false; // the text begun goes into spill
};

} // namespace

int initialOf(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= 0xAC00 && u <= 0xD7A3)
        return (u - 0xAC00) / 588;
    if (u >= 0x3131 && u <= 0x314E)
        return kCompatibilityInitial[u - 0x3131];
    if (u >= 0x1100 && u <= 0x1112) // the initial consonants of the Hangul Jamo block
        return u - 0x1100;
    return -1;
}

int initialOfCp949(unsigned char lead, unsigned char trail)
{
    const unsigned char b = initialBytes()[(unsigned(lead) << 8) | trail];
    return b == static_cast<unsigned char>(kOther) ? -1 : b - kFirstInitial;
}

struct PersonIndex::Columns {
    Bytes shared;                // the memory the columns start in after startShared(), freed after them
    char *readBuffers = nullptr; // the memory before the columns in it, for reads of the file
    IndexColumn names;
    IndexColumn initials;
    IndexColumn numbers;
    IndexColumn emails;

    std::array<IndexColumn *, 4> all() { return {&names, &initials, &numbers, &emails}; }
    std::array<const IndexColumn *, 4> all() const { return {&names, &initials, &numbers, &emails}; }

    void clear()
    {
        for (IndexColumn *c : all())
            c->clear();
        Bytes none;
        shared.swap(none);
        readBuffers = nullptr;
    }

    // The person of a stored (scrambled) record.
    void append(const store::PersonRecord &r)
    {
        // Room for 16-byte and 8-byte stores past the text.
        char *initialsOut = initials.begin(kMostEach[1]);
        char *nameOut = names.begin(kMostEach[0]);
        char *nameEnd = nullptr;
#ifdef __SSE2__
        nameEnd = foldNameQuickly(r.Name, sizeof r.Name, nameOut, &initialsOut);
#endif
        if (!nameEnd)
            nameEnd = foldField(r.Name, sizeof r.Name, nameOut, &initialsOut);
        names.finish(nameEnd);
        initials.finish(initialsOut);

        char *n = digitsOf(r.Phone, sizeof r.Phone, numbers.begin(kMostEach[2]));
        *n++ = kMid;
        numbers.finish(digitsOf(r.HandPhone, sizeof r.HandPhone, n));

        char *e = emails.begin(kMostEach[3]);
        if (std::memcmp(r.Email, kStoredNoEmail.data(), kNoEmailSize) != 0)
            e = foldField(r.Email, sizeof r.Email, e, nullptr);
        emails.finish(e);
    }
    // Each of `count` stored records one after another at `records`, as a read of the file
    // holds them.
    void append(const char *records, qsizetype count)
    {
        for (qsizetype i = 0; i < count; ++i)
            append(*reinterpret_cast<const store::PersonRecord *>(records + i * store::kRecordSize));
    }
    // Empty, with room for about `people` people: the four columns one after another in one
    // piece of memory in large pages, after `lead` bytes of it for reads (readBuffers).
    // A small book's index then fits in a single page, far quicker to come by than the small
    // pages of four.
    void startShared(qint64 people, qsizetype lead)
    {
        // A large column starts on a large page of its own: a page it shared with the end of
        // the room before it would hold nothing else, the room being generous. The first
        // starts right after the reads, in the page they take anyway.
        auto startsAlone = [people](size_t c) {
            return c > 0 && static_cast<size_t>(people) * kRoomEach[c] >= 4 * kLargePage;
        };
        size_t total = static_cast<size_t>(lead);
        for (size_t c = 0; c < kRoomEach.size(); ++c)
            total += static_cast<size_t>(people) * kRoomEach[c] + (startsAlone(c) ? kLargePage : 0);
        clear();
        shared.reserveLarge(total);
        char *at = shared.data();
        if (lead > 0)
            readBuffers = at;
        at += lead;
        const auto columns = all();
        for (size_t c = 0; c < columns.size(); ++c) {
            if (startsAlone(c)) {
                const auto address = reinterpret_cast<uintptr_t>(at);
                at += (address + kLargePage - 1) / kLargePage * kLargePage - address;
            }
            const size_t room = static_cast<size_t>(people) * kRoomEach[c];
            columns[c]->bytes.borrow(at, room);
            at += room;
        }
    }

    // The most bytes a person's text takes in each column, room written past it included; one
    // more ends it.
    static constexpr std::array<size_t, 4> kMostEach = {
        16, 16, sizeof(store::PersonRecord::Phone) + sizeof(store::PersonRecord::HandPhone) + 16,
        sizeof(store::PersonRecord::Email)};

    // Virtual room only: the system gives memory to the pages as they are written. Generous
    // for names and numbers, which have a most; e-mail addresses are mostly short.
    static constexpr std::array<size_t, 4> kRoomEach = {12, 8, 28, 24}; // names, initials, numbers, e-mails
};

PersonIndex::PersonIndex() : m_columns(new Columns)
{ }

PersonIndex::~PersonIndex()
{
    m_completion.reset(); // the build writes into the columns until it has ended
    delete m_columns;
}

// A build still running goes along with its columns.
PersonIndex::PersonIndex(PersonIndex &&other) noexcept
    : m_columns(other.m_columns), m_completion(std::move(other.m_completion))
{
    other.m_columns = new Columns;
}

PersonIndex &PersonIndex::operator=(PersonIndex &&other) noexcept
{
    std::swap(m_columns, other.m_columns);
    std::swap(m_completion, other.m_completion);
    return *this;
}

void PersonIndex::clear()
{
    m_completion.reset();
    m_columns->clear();
}

void PersonIndex::append(const store::PersonRecord &record)
{
    settle();
    m_columns->append(record);
}

void PersonIndex::insertFront(const store::PersonRecord *records, qint64 count)
{
    settle();
    if (count <= 0)
        return;
    auto fresh = new Columns;
    for (qint64 i = 0; i < count; ++i)
        fresh->append(records[i]);
    const auto to = fresh->all();
    const auto from = m_columns->all();
    for (size_t c = 0; c < to.size(); ++c) {
        to[c]->bytes.append(from[c]->bytes.data(), from[c]->bytes.size());
        to[c]->people += from[c]->people;
        to[c]->remark(static_cast<size_t>(count / kMarkEvery));
    }
    delete m_columns;
    m_columns = fresh;
}

void PersonIndex::remove(qint64 position)
{
    settle();
    if (position < 0 || position >= size())
        return;
    for (IndexColumn *c : m_columns->all())
        c->remove(position);
}

void PersonIndex::replace(qint64 position, const store::PersonRecord &record)
{
    remove(position);
    insertFront(&record, 1);
}

bool PersonIndex::reorder(qint64 lo, const std::vector<quint32> &order)
{
    settle();
    const qint64 n = static_cast<qint64>(order.size());
    if (n == 0)
        return true;
    if (lo < 0 || lo + n > size())
        return false;
    std::vector<bool> seen(static_cast<size_t>(n), false);
    for (quint32 old : order) {
        if (old < lo || old >= lo + n || seen[old - static_cast<size_t>(lo)])
            return false;
        seen[old - static_cast<size_t>(lo)] = true;
    }
    std::vector<size_t> starts(static_cast<size_t>(n) + 1);
    for (IndexColumn *c : m_columns->all()) {
        size_t at = c->startOf(lo);
        for (qint64 k = 0; k <= n; ++k) {
            starts[static_cast<size_t>(k)] = at;
            if (k < n)
                at = c->endOf(at);
        }
        Bytes moved;
        moved.reserve(c->bytes.size());
        moved.append(c->bytes.data(), starts[0]);
        for (quint32 old : order) {
            const size_t k = old - static_cast<size_t>(lo);
            moved.append(c->bytes.data() + starts[k], starts[k + 1] - starts[k]);
        }
        moved.append(c->bytes.data() + starts[static_cast<size_t>(n)],
                     c->bytes.size() - starts[static_cast<size_t>(n)]);
        c->bytes.swap(moved);
        c->remark(static_cast<size_t>(lo / kMarkEvery));
    }
    return true;
}

qint64 PersonIndex::size() const
{
    settle();
    return m_columns->names.people;
}

qint64 PersonIndex::bytes() const
{
    settle();
    qint64 total = 0;
    for (const IndexColumn *c : m_columns->all())
        total += c->memory();
    return total;
}

QByteArray PersonIndex::packed() const
{
    settle();
    QByteArray all;
    for (const IndexColumn *c : m_columns->all())
        all.append(c->bytes.data(), static_cast<qsizetype>(c->bytes.size()));
    return all;
}

// ---- finding -------------------------------------------------------------------------------------

namespace {

// The typed text, taken apart for the columns.
struct Query {
    QByteArray name;     // CP949, Latin letters in lower case; empty: the names are not searched
    QByteArray initials; // initials bytes: after `name` (홍ㄱ) or alone (ㅎㄱㄷ)
    QByteArray email;    // the e-mail start; empty: not searched
    QByteArray digits;   // three digits or more; empty: the numbers are not searched
};

bool isLoneConsonant(QChar c)
{
    const char16_t u = c.unicode();
    return ((u >= 0x3131 && u <= 0x314E) || (u >= 0x1100 && u <= 0x1112)) && initialOf(c) >= 0;
}

// The typed text as the columns keep it: without control characters, the initial consonants of
// the Hangul Jamo block as the compatibility consonants CP949 has, Latin letters in lower case.
QString normalized(const QString &typed, bool *ascii)
{
    QString text;
    text.reserve(typed.size());
    *ascii = true;
    for (QChar c : typed) {
        const char16_t u = c.unicode();
        if (u < 0x20 || u == 0x7F)
            continue;                   // no stored text holds them as the columns keep them
        if (u >= 0x1100 && u <= 0x1112) // as the compatibility consonant CP949 has
            c = QChar(char16_t(
                0x3131 + std::find(kCompatibilityInitial.begin(), kCompatibilityInitial.end(), u - 0x1100)
                - kCompatibilityInitial.begin()));
        else if (u >= 'A' && u <= 'Z')
            c = QChar(char16_t(u + 32));
        *ascii = *ascii && u < 0x80;
        text += c;
    }
    return text;
}

Query parse(const QString &typed)
{
    Query q;
    bool ascii = true;
    const QString text = normalized(typed, &ascii);
    if (text.isEmpty())
        return q;

    qsizetype split = text.size();
    while (split > 0 && isLoneConsonant(text.at(split - 1)))
        --split;
    for (qsizetype i = split; i < text.size(); ++i)
        q.initials.append(static_cast<char>(kFirstInitial + initialOf(text.at(i))));
    const QString head = text.left(split);
    if (head.isEmpty())
        return q; // initials alone
    QString bad;
    const QByteArray bytes = text::toCp949(head, &bad);
    if (!bad.isEmpty())
        return Query(); // no stored name holds a character CP949 lacks
    q.name = bytes;
    if (!q.initials.isEmpty())
        return q; // syllables, then initials: the names only

    if (ascii)
        q.email = bytes;
    QByteArray digits;
    bool onlyNumber = true;
    for (QChar c : text) {
        if (c.isDigit() && c.unicode() < 0x80)
            digits.append(static_cast<char>(c.unicode()));
        else if (c != QLatin1Char('-'))
            onlyNumber = false;
    }
    if (onlyNumber && digits.size() >= 3)
        q.digits = digits;
    return q;
}

struct Scanner {
    const char *base;
    size_t size;

    const char *find(const char *from, const QByteArray &needle) const
    {
        const size_t left = static_cast<size_t>(base + size - from);
        return static_cast<const char *>(
            ::memmem(from, left, needle.constData(), static_cast<size_t>(needle.size())));
    }
    const char *startOf(const char *p) const
    {
        while (p > base && p[-1] != kEnd)
            --p;
        return p;
    }
    // The end of the person's text (its kEnd).
    static const char *endOf(const char *p)
    {
        while (*p != kEnd)
            ++p;
        return p;
    }
    // Whether `p` starts a character of the CP949 text that starts at `s`.
    static bool aligned(const char *s, const char *p)
    {
        while (s < p)
            s += static_cast<unsigned char>(*s) >= 0x81 ? 2 : 1;
        return s == p;
    }
};

// The rank of a name from `start` to `end` that holds the text from `p` to `matchEnd`.
int nameRank(const char *start, const char *p, const char *matchEnd, const char *end)
{
    return static_cast<int>(p != start            ? MatchRank::NameInside
                                : matchEnd == end ? MatchRank::ExactName
                                                  : MatchRank::NameStart);
}

// Names holding the text: exact, start or inside; or, with initials after it, names where the
// characters after the text have those initials.
void scanNames(const IndexColumn &column, const Query &q, Best &best)
{
    const Scanner s{column.bytes.data(), column.bytes.size()};
    const QByteArray &needle = q.name;
    const size_t length = static_cast<size_t>(needle.size());
    const auto &initialTable = initialBytes();
    const char *from = s.base;
    while (best.cutoff() > 0) {
        const char *p = s.find(from, needle);
        if (!p)
            break;
        const char *start = s.startOf(p);
        const char *end = Scanner::endOf(p + length);
        const int cutoff = best.cutoff();
        if (q.initials.isEmpty() && p != start && cutoff <= static_cast<int>(MatchRank::NameInside)) {
            from = end + 1; // only a start could still count, and this name has none
            continue;
        }
        if (!Scanner::aligned(start, p)) {
            from = p + 1;
            continue;
        }
        int rank;
        if (q.initials.isEmpty()) {
            rank = nameRank(start, p, p + length, end);
        } else {
            const char *c = p + length;
            bool fits = true;
            for (char wanted : q.initials) {
                if (c >= end) {
                    fits = false;
                    break;
                }
                const bool wide = static_cast<unsigned char>(*c) >= 0x81;
                const char got = wide && c + 1 < end ? static_cast<char>(initialTable[codeAt(c)]) : kOther;
                c += wide ? 2 : 1;
                if (got != wanted) {
                    fits = false;
                    break;
                }
            }
            if (!fits) {
                from = p + 1;
                continue;
            }
            rank = static_cast<int>(MatchRank::Initials);
        }
        if (rank < cutoff)
            best.offer(rank, column.personAt(static_cast<size_t>(p - s.base)));
        from = end + 1;
    }
}

// Texts holding the needle anywhere (`atStart` false) or starting with it, all of one rank:
// the first `limit` in file order.
void scanPlain(const IndexColumn &column, const QByteArray &needle, bool atStart, MatchRank rank, Best &best)
{
    const Scanner s{column.bytes.data(), column.bytes.size()};
    const char *from = s.base;
    while (!best.full()) {
        const char *p = s.find(from, needle);
        if (!p)
            break;
        const char *end = Scanner::endOf(p + needle.size());
        if (!atStart || p == s.base || p[-1] == kEnd)
            best.offer(static_cast<int>(rank), column.personAt(static_cast<size_t>(p - s.base)));
        from = end + 1;
    }
}

// ---- a syllable still being composed -------------------------------------------------------------

constexpr char16_t kFirstSyllable = 0xAC00;
constexpr char16_t kLastSyllable = 0xD7A3;
constexpr int kVowels = 21;
constexpr int kFinals = 28; // 0: none

constexpr char16_t syllableOf(int initial, int vowel, int final)
{
    return static_cast<char16_t>(kFirstSyllable + (initial * kVowels + vowel) * kFinals + final);
}

// What the next key can make of a syllable's last part, as Korean input methods compose: a
// vowel grows into the compound vowels that start with it (ㅗ ㅜ ㅡ), a final into the compound
// finals that start with it (ㄱ ㄴ ㄹ ㅂ); a vowel after a final takes the final (or the second
// part of a compound one) away as the initial of a new syllable.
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

// The CP949 characters a syllable being composed can still become: any of `accepted`, or
// `split` followed by a character with the initial consonant `splitInitial`.
class Composed {
public:
    explicit Composed(QChar syllable)
    {
        const int s = syllable.unicode() - kFirstSyllable;
        const int initial = s / (kVowels * kFinals);
        const int vowel = s / kFinals % kVowels;
        const int final = s % kFinals;
        QString syllables;
        if (final == 0) {
            for (int v : grownVowels(vowel))
                for (int t = 0; t < kFinals; ++t)
                    syllables += QChar(syllableOf(initial, v, t));
        } else {
            for (int t : grownFinals(final))
                syllables += QChar(syllableOf(initial, vowel, t));
            syllables += QChar(syllableOf(initial, vowel, kFinalSplits[static_cast<size_t>(final)].rest));
            m_splitInitial =
                static_cast<char>(kFirstInitial + kFinalSplits[static_cast<size_t>(final)].initial);
        }
        // Every Hangul syllable is one double-byte character of CP949: the codes come in order.
        const QByteArray codes = text::toCp949(syllables);
        for (qsizetype i = 0; i + 1 < codes.size(); i += 2) {
            const quint16 code = static_cast<quint16>(codeAt(codes.constData() + i));
            if (final != 0 && i + 2 == codes.size())
                m_split = code;
            else
                m_accepted[code / 64] |= quint64(1) << (code % 64);
            const unsigned char lead = static_cast<unsigned char>(codes[i]);
            if (std::find(m_leads.begin(), m_leads.end(), lead) == m_leads.end())
                m_leads.push_back(lead);
        }
    }

    // The end of what the character at `c` of a name ending at `end` may become, or null.
    const char *match(const char *c, const char *end) const
    {
        if (c + 1 >= end)
            return nullptr;
        const unsigned code = codeAt(c);
        if (accepts(code))
            return c + 2;
        if (m_split != 0 && code == m_split && c + 3 < end
            && static_cast<char>(initialBytes()[codeAt(c + 2)]) == m_splitInitial)
            return c + 4;
        return nullptr;
    }

    // Where from `from` on (before `to`) a character may start that match() takes: a byte that
    // leads one of the codes, followed by a byte that makes a code of them.
    const char *next(const char *from, const char *to) const
    {
        const char *p = from;
#ifdef __SSE2__
        if (m_leads.size() <= 8) {
            __m128i leads[8];
            for (size_t k = 0; k < m_leads.size(); ++k)
                leads[k] = _mm_set1_epi8(static_cast<char>(m_leads[k]));
            for (; p + 16 <= to; p += 16) {
                const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
                __m128i hit = _mm_setzero_si128();
                for (size_t k = 0; k < m_leads.size(); ++k)
                    hit = _mm_or_si128(hit, _mm_cmpeq_epi8(b, leads[k]));
                unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(hit));
                for (; mask != 0; mask &= mask - 1) {
                    const char *c = p + __builtin_ctz(mask);
                    if (c + 1 < to && startsCode(c))
                        return c;
                }
            }
        }
#endif
        for (; p + 1 < to; ++p) {
            if (startsCode(p))
                return p;
        }
        return nullptr;
    }

private:
    bool accepts(unsigned code) const
    {
        return (m_accepted[code / 64] >> (code % 64)) & 1;
    }
    bool startsCode(const char *c) const
    {
        const unsigned code = codeAt(c);
        return accepts(code) || (m_split != 0 && code == m_split);
    }

    std::array<quint64, 65536 / 64> m_accepted{};
    quint16 m_split = 0;
    char m_splitInitial = kOther;
    std::vector<unsigned char> m_leads;
};

bool isSyllable(QChar c)
{
    return c.unicode() >= kFirstSyllable && c.unicode() <= kLastSyllable;
}

// Names holding `prefix` followed by what the syllable being composed may become; with no
// prefix, names holding what it may become.
void scanComposing(const IndexColumn &column, const QByteArray &prefix, const Composed &composed, Best &best)
{
    const Scanner s{column.bytes.data(), column.bytes.size()};
    const size_t length = static_cast<size_t>(prefix.size());
    const char *columnEnd = s.base + s.size;
    const char *from = s.base;
    while (best.cutoff() > 0) {
        const char *p = length > 0 ? s.find(from, prefix) : composed.next(from, columnEnd);
        if (!p)
            break;
        const char *start = s.startOf(p);
        const char *end = Scanner::endOf(p + length);
        const int cutoff = best.cutoff();
        if (p != start && cutoff <= static_cast<int>(MatchRank::NameInside)) {
            from = end + 1; // only a start could still count, and this name has none
            continue;
        }
        const char *after = Scanner::aligned(start, p) ? composed.match(p + length, end) : nullptr;
        if (!after) {
            from = p + 1;
            continue;
        }
        const int rank = nameRank(start, p, after, end);
        if (rank < cutoff)
            best.offer(rank, column.personAt(static_cast<size_t>(p - s.base)));
        from = end + 1;
    }
}

} // namespace

std::vector<IndexMatch> PersonIndex::find(const QString &typed, int limit) const
{
    settle();
    std::vector<IndexMatch> matches;
    if (limit <= 0 || size() == 0)
        return matches;
    const Query q = parse(typed);
    std::vector<Candidate> all;
    const auto gather = [&all](const Best &best) {
        all.insert(all.end(), best.list().begin(), best.list().end());
    };
    if (!q.name.isEmpty()) {
        Best best(limit);
        scanNames(m_columns->names, q, best);
        gather(best);
    } else if (!q.initials.isEmpty()) {
        Best best(limit);
        scanPlain(m_columns->initials, q.initials, false, MatchRank::Initials, best);
        gather(best);
    }
    if (!q.digits.isEmpty()) {
        Best best(limit);
        scanPlain(m_columns->numbers, q.digits, false, MatchRank::NumberOrEmail, best);
        gather(best);
    }
    if (!q.email.isEmpty()) {
        Best best(limit);
        scanPlain(m_columns->emails, q.email, true, MatchRank::NumberOrEmail, best);
        gather(best);
    }
    // Each column gave its best `limit` people; a person found in two keeps the better rank.
    std::sort(all.begin(), all.end(), [](const Candidate &a, const Candidate &b) {
        return a.rank != b.rank ? a.rank < b.rank : a.person < b.person;
    });
    std::vector<qint64> taken;
    for (const Candidate &c : all) {
        if (static_cast<int>(matches.size()) >= limit)
            break;
        if (std::find(taken.begin(), taken.end(), c.person) != taken.end())
            continue;
        taken.push_back(c.person);
        matches.push_back(IndexMatch{c.person, static_cast<MatchRank>(c.rank)});
    }
    return matches;
}

std::vector<IndexMatch> PersonIndex::find(const QString &committed, const QString &composing, int limit) const
{
    settle();
    const QString typed = committed + composing;
    if (composing.isEmpty() || !isSyllable(typed.back()))
        return find(typed, limit); // a lone consonant is an initial as it stands
    std::vector<IndexMatch> matches;
    if (limit <= 0 || size() == 0)
        return matches;
    bool ascii = true;
    QString bad;
    const QByteArray prefix = text::toCp949(normalized(typed.chopped(1), &ascii), &bad);
    if (!bad.isEmpty())
        return matches;
    Best best(limit);
    scanComposing(m_columns->names, prefix, Composed(typed.back()), best);
    for (const Candidate &c : best.list())
        matches.push_back(IndexMatch{c.person, static_cast<MatchRank>(c.rank)});
    return matches;
}

namespace {

// Appends the records handed to it to `columns`, until there is no memory for them; reads end
// `ends` bytes in.
template <typename Columns> class AppendRecords : public store::RecordSink {
public:
    AppendRecords(Columns &columns, char *buffer, qint64 ends = std::numeric_limits<qint64>::max())
        : m_columns(columns), m_buffer(buffer), m_ends(ends)
    { }
    void take(const char *records, qsizetype count) override
    {
        if (m_failed)
            return;
        try {
            m_columns.append(records, count);
        } catch (const std::bad_alloc &) {
            m_failed = true; // the columns are incomplete
        }
    }
    char *readBuffer() override { return m_buffer; }
    qint64 readingEndsAt(qint64) override { return m_ends; }
    bool failed() const { return m_failed; }

private:
    Columns &m_columns;
    char *m_buffer;
    qint64 m_ends;
    bool m_failed = false;
};

// Shares the reading of a large file between the count and a second thread, which meet where
// they meet: each reads at its own pace, and processors here differ by up to two fifths in
// speed. The count reads from the front and builds its columns as it reads, up from the start
// of their memory. The second thread reads pieces of two marks from the back, one below the
// other, and puts each piece's texts right under the previous piece's, down from where
// everyone's texts should end (setTops()). Each takes what is left under a lock: the count a
// read, the second thread a piece above the count's read, on a whole mark. So does each claim
// the room its texts go in: the count's that do not fit under the other's spill into memory of
// their own, and so do the second thread's pieces from the first that does not fit over the
// count's room on. The count waits until the second thread has read its last piece, and the
// list can be shown. Meanwhile the second thread moves its texts down after the count's.
// Nothing else touches the columns until finish() has returned. The second thread reads only
// what the system has in memory: a file still on its way from the disk comes quickest to one
// reader going straight on, and it leaves the rest to the count.
template <typename Columns> class SharedReading : public AppendRecords<Columns> {
public:
    // Throws when there is no memory, no thread or no second descriptor of the file to be had;
    // nothing has started then. `columns` must have two reads' room in front (readBuffers), the
    // first for the count, and be empty in memory of the columns' own (startShared()).
    SharedReading(Columns &columns, const QString &path, qint64 size)
        : AppendRecords<Columns>(columns, columns.readBuffers), m_columns(columns), m_size(size),
          m_back(size), m_piece(std::make_unique<Columns>())
    {
        const auto ours = m_columns.all();
        const auto piece = m_piece->all();
        for (size_t c = 0; c < ours.size(); ++c) {
            m_base[c] = m_reserved[c] = ours[c]->bytes.data();
            m_end[c] = m_top[c] = m_low[c] = ours[c]->bytes.data() + ours[c]->bytes.capacity();
            piece[c]->marks.reserve(kPiecePeople / kMarkEvery);
            // Every mark either side sets: the second thread then asks for no memory.
            const auto marks = static_cast<size_t>((size / store::kRecordSize + kMarkEvery - 1) / kMarkEvery);
            ours[c]->marks.reserve(marks);
            m_placedMarks[c].reserve(marks);
        }
        m_pieceMarks.reserve(static_cast<size_t>(size / kPieceBytes + 2));
        // Opened here for the same reason: a thread's first request for memory costs it a
        // memory arena of its own.
        m_fd = io::FileSystem::current().open(path, O_RDONLY);
        if (m_fd < 0)
            throw std::system_error(errno, std::generic_category());
        pthread_attr_t attributes;
        int error = pthread_attr_init(&attributes);
        if (error == 0) {
            startElsewhere(&attributes);
            error = pthread_create(&m_thread, &attributes, &SharedReading::start, this);
            pthread_attr_destroy(&attributes);
        }
        if (error != 0) {
            io::FileSystem::current().close(m_fd);
            throw std::system_error(error, std::generic_category());
        }
        m_started = true;
    }
    ~SharedReading() override { finish(); }
    SharedReading(const SharedReading &) = delete;
    SharedReading &operator=(const SharedReading &) = delete;

    // The count's next read: as far as a read goes, or to the second thread's first piece.
    qint64 readingEndsAt(qint64 read) override
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_front = std::min(m_back, read + store::kCountPiece);
        if (m_front <= read)
            m_countStopped = true;
        return m_front;
    }
    // The count's read: room for its texts, under the second thread's. Tells how far its reads
    // before went.
    void take(const char *records, qsizetype count) override
    {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            const auto ours = m_columns.all();
            for (size_t c = 0; c < ours.size(); ++c) {
                Bytes &bytes = ours[c]->bytes;
                m_countBytes[c] = bytes.size() + ours[c]->spill.size();
                m_reserved[c] = std::min(m_low[c],
                                         bytes.data() + bytes.size()
                                             + static_cast<size_t>(count) * (Columns::kMostEach[c] + 1));
                bytes.limit(static_cast<size_t>(m_reserved[c] - bytes.data()));
            }
            m_countPeople.store(m_columns.names.people, std::memory_order_release);
        }
        AppendRecords<Columns>::take(records, count);
    }
    qint64 restRead(int *error, io::Pump *pump) override
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_countDone = true;
        m_changed.notify_all();
        if (m_back == m_size)
            return 0; // the second thread has taken nothing, and can take nothing now
        // It is reading its last piece, most likely: a count gone to sleep would take from a
        // tenth of a millisecond to two to wake.
        lock.unlock();
        const auto spinUntil = std::chrono::steady_clock::now() + kSpinFor;
        while (!m_restDone.load() && std::chrono::steady_clock::now() < spinUntil) {
            for (int i = 0; i < 64; ++i)
                pause();
        }
        lock.lock();
        while (!m_changed.wait_for(lock, kPumpEvery, [this] { return m_restDone.load(); })) {
            if (pump) {
                lock.unlock();
                (*pump)();
                lock.lock();
            }
        }
        *error = m_restError;
        return m_restError ? -1 : m_restBytes;
    }

    // Waits until every person read is in the columns. False when a side ran out of memory or
    // the count ended without asking for the rest: the columns are then incomplete.
    bool finish()
    {
        if (m_started) {
            {
                const std::lock_guard<std::mutex> lock(m_mutex);
                m_abandoned = !m_countDone;
                m_countDone = true;
            }
            m_changed.notify_all();
            pthread_join(m_thread, nullptr);
            m_started = false;
            io::FileSystem::current().close(m_fd);
        }
        return !m_failed && !this->failed() && !m_abandoned;
    }

private:
    static constexpr qint64 kPiecePeople = 2 * kMarkEvery;
    static constexpr qint64 kPieceBytes = kPiecePeople * store::kRecordSize;
    static constexpr qint64 kMarkBytes = kMarkEvery * store::kRecordSize;
    static constexpr size_t kColumnCount = 4;
    static constexpr uintptr_t kSpare = 64 << 10;              // over the texts' expected end
    static constexpr std::chrono::milliseconds kPumpEvery{10}; // while the count waits
    static constexpr std::chrono::milliseconds kSpinFor{2};    // before it sleeps

    static void pause()
    {
#ifdef __SSE2__
        _mm_pause();
#endif
    }

    // Starts the new thread off the count's processor. The system often puts a new thread on
    // its maker's processor, here behind the count, for milliseconds while another is idle.
    void startElsewhere(pthread_attr_t *attributes)
    {
        const int here = sched_getcpu();
        if (here < 0 || sched_getaffinity(0, sizeof m_processors, &m_processors) != 0
            || CPU_COUNT(&m_processors) < 2 || !CPU_ISSET(here, &m_processors))
            return;
        cpu_set_t others = m_processors;
        CPU_CLR(here, &others);
        m_placed = pthread_attr_setaffinity_np(attributes, sizeof others, &others) == 0;
    }

    static void *start(void *reading)
    {
        static_cast<SharedReading *>(reading)->run();
        return nullptr;
    }

    void run()
    {
        if (m_placed) // from now on any processor the count may use
            pthread_setaffinity_np(pthread_self(), sizeof m_processors, &m_processors);
        // The pieces' memory, here rather than on the count's time (the pieces would ask for
        // it again, and fail, when there is none).
        try {
            const auto piece = m_piece->all();
            for (size_t c = 0; c < kColumnCount; ++c)
                piece[c]->bytes.reserve(static_cast<size_t>(kPiecePeople) * (Columns::kMostEach[c] + 1));
        } catch (const std::bad_alloc &) {
        }
        qint64 read = 0;
        int error = 0;
        for (;;) {
            qint64 from = 0, to = 0;
            {
                const std::lock_guard<std::mutex> lock(m_mutex);
                to = m_back;
                const qint64 lowest = (m_front + kMarkBytes - 1) / kMarkBytes * kMarkBytes;
                from = std::max(lowest, (to - 1) / kPieceBytes * kPieceBytes);
                if (m_abandoned || to <= 0 || from >= to)
                    break;
                m_back = from;
            }
            const qint64 length = to == m_size ? std::numeric_limits<qint64>::max() : to - from;
            qint64 n = readPiece(from, length, true);
            if (n < 0 && errno == EAGAIN) {
                // The file is still on its way from the disk, whose pace one reader going
                // straight on keeps best: the piece goes back to the count while it reads.
                bool givenBack = false;
                {
                    const std::lock_guard<std::mutex> lock(m_mutex);
                    if (!m_countStopped && !m_countDone) {
                        m_back = to;
                        givenBack = true;
                    }
                }
                if (givenBack)
                    break;
                n = readPiece(from, length, false);
            }
            if (n < 0) {
                error = errno ? errno : EIO;
                break;
            }
            read += n;
            place();
        }
        std::unique_lock<std::mutex> lock(m_mutex);
        m_restBytes = read;
        m_restError = error;
        m_restDone = true;
        m_changed.notify_all();
        // The count's people are all in once it has ended.
        m_changed.wait(lock, [this] { return m_countDone; });
        if (error || m_failed || m_abandoned)
            return;
        lock.unlock();
        try {
            join();
        } catch (const std::bad_alloc &) {
            m_failed = true;
        }
    }

    // Reads `length` bytes (or to the end) from `from` into the piece: the bytes read, or -1
    // (with EAGAIN when `inMemoryOnly` and the system would wait for the disk).
    qint64 readPiece(qint64 from, qint64 length, bool inMemoryOnly)
    {
        for (IndexColumn *c : m_piece->all())
            c->reuse();
        if (io::FileSystem::current().seek(m_fd, from, SEEK_SET) != from)
            return -1;
        AppendRecords<Columns> piece(*m_piece, m_columns.readBuffers + store::kCountPiece, length);
        const qint64 n = store::readRecordsToEnd(m_fd, piece.readBuffer(), &piece, nullptr, inMemoryOnly);
        if (piece.failed())
            m_failed = true;
        return n;
    }

    // Puts the piece just read under the pieces before it, when it fits over the count's room.
    void place()
    {
        const auto piece = m_piece->all();
        bool fits = !m_overflowing;
        if (!m_topsSet)
            setTops();
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            for (size_t c = 0; c < kColumnCount && fits; ++c)
                fits = static_cast<size_t>(m_low[c] - m_reserved[c]) >= piece[c]->bytes.size();
            if (fits) {
                for (size_t c = 0; c < kColumnCount; ++c)
                    m_low[c] -= piece[c]->bytes.size();
            }
        }
        if (!fits) {
            // This piece and every one below it go between the count's texts and the others.
            m_overflowing = true;
            m_overflow.push_back(std::move(m_piece));
            m_piece = std::make_unique<Columns>();
            return;
        }
        m_pieceMarks.push_back(m_placedMarks[0].size());
        for (size_t c = 0; c < kColumnCount; ++c) {
            std::memcpy(m_low[c], piece[c]->bytes.data(), piece[c]->bytes.size());
            for (quint64 mark : piece[c]->marks) // from the top of the memory, until the join
                m_placedMarks[c].push_back(static_cast<quint64>(m_top[c] - m_low[c]) - mark);
        }
        m_placedPeople += piece[0]->people;
    }

    // Where the second thread's texts end: as far up as all the people's texts should reach, by
    // those of the count's people so far and the piece just read, a little more, and on to the
    // next large page. The texts then meet about where they end, and the memory the two sides'
    // last large pages leave unwritten stays small.
    void setTops()
    {
        m_topsSet = true;
        // Waits until the count tells of its first read: at its second (or its end).
        while (m_countPeople.load(std::memory_order_acquire) == 0) {
            {
                const std::lock_guard<std::mutex> lock(m_mutex);
                if (m_countDone)
                    break;
            }
            std::this_thread::yield();
        }
        const auto piece = m_piece->all();
        const std::lock_guard<std::mutex> lock(m_mutex);
        const qint64 sample = m_countPeople.load() + piece[0]->people;
        if (sample == 0)
            return;
        const auto everyone = static_cast<double>(m_size / store::kRecordSize);
        for (size_t c = 0; c < kColumnCount; ++c) {
            const double each =
                static_cast<double>(m_countBytes[c] + piece[c]->bytes.size()) / static_cast<double>(sample);
            const auto want = reinterpret_cast<uintptr_t>(m_base[c])
                + static_cast<uintptr_t>(everyone * each * 1.02) + kSpare;
            char *top = reinterpret_cast<char *>((want + kLargePage - 1) / kLargePage * kLargePage);
            top = std::max(std::min(top, m_end[c]), m_reserved[c]);
            m_top[c] = m_low[c] = top;
        }
    }

    // Puts the second thread's people after the count's: the pieces that did not fit, then
    // those under the top of the memory, moved down after them (or copied, when the count's
    // texts and those pieces need more room than the gap).
    void join()
    {
        const auto ours = m_columns.all();
        for (size_t c = 0; c < kColumnCount; ++c) {
            IndexColumn &column = *ours[c];
            for (auto p = m_overflow.rbegin(); p != m_overflow.rend(); ++p)
                column.appendSpilled(*(*p)->all()[c]);
            IndexColumn placed;
            const auto size = static_cast<size_t>(m_top[c] - m_low[c]);
            placed.bytes.borrow(m_low[c], size);
            placed.bytes.setSize(size);
            // The pieces' marks in file order: the last piece placed first.
            for (size_t k = m_pieceMarks.size(); k-- > 0;) {
                const size_t end =
                    k + 1 < m_pieceMarks.size() ? m_pieceMarks[k + 1] : m_placedMarks[c].size();
                for (size_t i = m_pieceMarks[k]; i < end; ++i)
                    placed.marks.push_back(size - m_placedMarks[c][i]);
            }
            placed.people = m_placedPeople;
            column.bytes.limit(static_cast<size_t>(m_low[c] - column.bytes.data()));
            column.append(placed);
        }
    }

    Columns &m_columns;
    const qint64 m_size;
    int m_fd = -1; // the second thread's descriptor of the file
    std::mutex m_mutex;
    std::condition_variable m_changed;
    // Under the lock:
    qint64 m_front = 0;                              // the end of the count's reading so far
    qint64 m_back;                                   // the start of the second thread's
    std::array<char *, kColumnCount> m_low{};        // the start of the second thread's texts
    std::array<char *, kColumnCount> m_reserved{};   // the end of the count's room
    std::array<size_t, kColumnCount> m_countBytes{}; // the count's texts before its latest read
    std::atomic<qint64> m_countPeople{0};            // and people (written locked)
    cpu_set_t m_processors;                          // those the process may run on, when m_placed
    bool m_placed = false;                           // startElsewhere() has kept the thread off one of them
    bool m_countStopped = false;                     // the count's reading has reached the second thread's
    bool m_countDone = false;                        // the count has read its part, or given up
    bool m_abandoned = false;                        // the count ended without asking for the rest
    std::atomic<bool> m_restDone{false};             // the second thread has read its pieces (set locked)
    qint64 m_restBytes = 0;
    int m_restError = 0;
    // The second thread's own until it is joined:
    std::array<char *, kColumnCount> m_base{}; // where each column's memory starts
    std::array<char *, kColumnCount> m_end{};  // and ends
    std::array<char *, kColumnCount> m_top{};  // the end of the second thread's texts
    bool m_topsSet = false;
    std::unique_ptr<Columns> m_piece; // the piece being read
    bool m_overflowing = false;
    std::vector<std::unique_ptr<Columns>> m_overflow; // pieces that did not fit, from the top down
    std::array<std::vector<quint64>, kColumnCount> m_placedMarks; // from the top down, as distances from it
    std::vector<size_t> m_pieceMarks; // where each placed piece's marks start in m_placedMarks
    qint64 m_placedPeople = 0;
    bool m_failed = false;
    pthread_t m_thread{};
    bool m_started = false;
};

// Below this many people the count reads and builds alone: a first thread takes from a tenth
// of a millisecond to more than one to get going, about as long as the count of such a file.
constexpr qint64 kBuildAlongsideFrom = 32768;

} // namespace

// A build still running on the second thread after the count, and how many people it must end with.
class PersonIndex::Completion {
public:
    Completion(std::unique_ptr<SharedReading<Columns>> build, qint64 people)
        : m_build(std::move(build)), m_people(people)
    { }
    // Waits for the build; whether it left every person counted in `columns`.
    bool complete(const Columns &columns) { return m_build->finish() && columns.names.people == m_people; }

private:
    std::unique_ptr<SharedReading<Columns>> m_build;
    qint64 m_people;
};

void PersonIndex::settle() const
{
    if (!m_completion)
        return;
    const bool complete = m_completion->complete(*m_columns);
    m_completion.reset();
    if (!complete)
        m_columns->clear();
}

store::CountResult countAndIndex(store::PersonStore &store, PersonIndex &index, io::Pump *pump,
                                 bool createIfMissing)
{
    index.clear();
    const qint64 size = io::FileSystem::current().fileSize(store.DbFileName);
    const qint64 people = size > 0 ? size / store::kRecordSize : 0;
    bool shared = people >= kBuildAlongsideFrom;
    if (people > 0) {
        try {
            index.m_columns->startShared(people, (shared ? 2 : 1) * store::kCountPiece); // room for the reads
        } catch (const std::bad_alloc &) {
            // No room to be had for so many at once: the count builds alone, and the columns
            // ask for memory as they grow.
            index.clear();
            shared = false;
        }
    }
    using Columns = PersonIndex::Columns;
    std::unique_ptr<SharedReading<Columns>> alongside;
    if (shared) {
        try {
            alongside = std::make_unique<SharedReading<Columns>>(*index.m_columns, store.DbFileName, size);
        } catch (const std::exception &) {
            // No second thread or descriptor to be had: the count builds the index itself.
        }
    }
    if (alongside) {
        const store::CountResult result = store.countRecords(pump, createIfMissing, alongside.get());
        if (result.outcome != store::CountOutcome::Counted) {
            alongside.reset();
            index.clear();
            return result;
        }
        index.m_completion = std::make_unique<PersonIndex::Completion>(std::move(alongside), result.count);
        return result;
    }
    AppendRecords<Columns> each(*index.m_columns, index.m_columns->readBuffers);
    const store::CountResult result = store.countRecords(pump, createIfMissing, &each);
    if (result.outcome != store::CountOutcome::Counted || each.failed() || index.size() != result.count)
        index.clear();
    return result;
}

} // namespace vexal::search
