#pragma once

#include <QtGlobal>

#include <algorithm>
#include <vector>

namespace vexal::search {

// The ranks of MatchRank, ExactName (0) .. NumberOrEmail (5).
inline constexpr int kRankCount = 6;

struct Candidate {
    int rank;
    qint64 person;
};

// The best `limit` people of one column, by rank, equal ranks in the order offered (file order).
class BestMatches {
public:
    explicit BestMatches(int limit) : m_limit(limit) { }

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

} // namespace vexal::search
