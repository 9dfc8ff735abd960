#pragma once

#include "store/PersonRecord.h"
#include "store/RecordBuilder.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

// Address books for the benchmark: varied, plausible Korean people (names by the frequency of
// the surnames, towns with their postal codes and area codes, mobile numbers of the time,
// e-mail addresses, birthdays that agree with the age and the resident registration number,
// memos of a few lines). Person i depends only on the seed and on i, so a file of N people is
// the first N people of any larger file made with the same seed, and every run of the
// benchmark sees the same bytes.
namespace vexal::bench {

// A small, fast generator with a fixed definition (splitmix64): the same numbers on every
// system and compiler, unlike the distributions of <random>.
class Rng {
public:
    explicit Rng(std::uint64_t state) : m_state(state) { }

    std::uint64_t next()
    {
        std::uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // 0 .. n - 1
    int below(int n) { return static_cast<int>(next() % static_cast<std::uint64_t>(n)); }
    // lo .. hi, both included
    int between(int lo, int hi) { return lo + below(hi - lo + 1); }
    bool percent(int p) { return below(100) < p; }

private:
    std::uint64_t m_state;
};

// A list of texts, some more likely than others.
class WeightedList {
public:
    void add(const char *utf8, int weight);
    const QString &pick(Rng &rng) const;
    bool isEmpty() const { return m_texts.isEmpty(); }

private:
    QStringList m_texts;
    std::vector<int> m_upTo; // running sum of the weights
};

class PeopleGenerator {
public:
    explicit PeopleGenerator(std::uint64_t seed);

    // The inputs of person `index` as a user would have typed them into the add dialog, and
    // the moment they were saved.
    store::PersonInput input(std::int64_t index, QDateTime *savedAt) const;
    // The same person as stored: the add dialog's rules, every field scrambled.
    store::PersonRecord record(std::int64_t index) const;

    // A name no person of any generator holds (four syllables with a first syllable that no
    // surname has), for a search that must read the whole file.
    static QString absentName();

private:
    Rng rngFor(std::int64_t index) const;
    QString name(Rng &rng, bool male) const;

    std::uint64_t m_seed;
    WeightedList m_surnames;
    QStringList m_maleSyllables;
    QStringList m_femaleSyllables;
};

} // namespace vexal::bench
