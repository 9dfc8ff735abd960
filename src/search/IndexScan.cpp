#include "search/IndexScan.h"

#include "search/IndexLayout.h"
#include "search/PersonIndex.h"
#include "text/Cp949.h"
#include "text/Hangul.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace vexal::search {
namespace {

struct Scanner {
    const char *base;
    size_t size;

    const char *find(const char *from, const QByteArray &needle) const
    {
        const size_t left = static_cast<size_t>(base + size - from);
        return static_cast<const char *>(
            ::memmem(from, left, needle.constData(), static_cast<size_t>(needle.size())));
    }
    // Whether `p` is where a person's text starts.
    bool startsText(const char *p) const { return p == base || p[-1] == kEnd; }
    const char *startOf(const char *p) const
    {
        while (!startsText(p))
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

} // namespace

void scanNames(const IndexColumn &column, const IndexQuery &q, BestMatches &best)
{
    const Scanner s{column.bytes.data(), column.bytes.size()};
    const QByteArray &needle = q.name;
    const size_t length = static_cast<size_t>(needle.size());
    const auto &initialTable = kInitialBytes;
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
            rank = static_cast<int>(p == start ? MatchRank::InitialsStart : MatchRank::Initials);
        }
        if (rank < cutoff)
            best.offer(rank, column.personAt(static_cast<size_t>(p - s.base)));
        from = end + 1;
    }
}

void scanPlain(const IndexColumn &column, const QByteArray &needle, bool atStart, MatchRank rank,
               BestMatches &best)
{
    const Scanner s{column.bytes.data(), column.bytes.size()};
    const char *from = s.base;
    while (!best.full()) {
        const char *p = s.find(from, needle);
        if (!p)
            break;
        const char *end = Scanner::endOf(p + needle.size());
        if (!atStart || s.startsText(p))
            best.offer(static_cast<int>(rank), column.personAt(static_cast<size_t>(p - s.base)));
        from = end + 1;
    }
}

void scanInitials(const IndexColumn &column, const QByteArray &initials, BestMatches &best)
{
    const Scanner s{column.bytes.data(), column.bytes.size()};
    const char *from = s.base;
    // One byte per character of the name: every hit is aligned, and the first hit in a name is
    // at its start or nowhere.
    while (best.cutoff() > static_cast<int>(MatchRank::InitialsStart)) {
        const char *p = s.find(from, initials);
        if (!p)
            break;
        const int rank = static_cast<int>(s.startsText(p) ? MatchRank::InitialsStart : MatchRank::Initials);
        if (rank < best.cutoff())
            best.offer(rank, column.personAt(static_cast<size_t>(p - s.base)));
        from = Scanner::endOf(p + initials.size()) + 1;
    }
}

namespace {

// The CP949 characters a syllable being composed can still become (text::composingSyllable):
// any of `accepted`, or `split` followed by a character with the initial consonant
// `splitInitial`.
class Composed {
public:
    explicit Composed(QChar syllable)
    {
        const text::ComposingSyllable composing = text::composingSyllable(syllable);
        const bool split = !composing.split.isNull();
        QString syllables = composing.grown;
        if (split) {
            syllables += composing.split;
            m_splitInitial = static_cast<char>(kFirstInitial + composing.splitInitial);
        }
        // Every Hangul syllable is one double-byte character of CP949: the codes come in order.
        const QByteArray codes = text::toCp949(syllables);
        for (qsizetype i = 0; i + 1 < codes.size(); i += 2) {
            const quint16 code = static_cast<quint16>(codeAt(codes.constData() + i));
            if (split && i + 2 == codes.size())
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
            && static_cast<char>(kInitialBytes[codeAt(c + 2)]) == m_splitInitial)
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

} // namespace

void scanComposing(const IndexColumn &column, const QByteArray &prefix, QChar syllable, BestMatches &best)
{
    const Composed composed(syllable);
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

} // namespace vexal::search
