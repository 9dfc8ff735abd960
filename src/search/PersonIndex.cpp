#include "search/PersonIndex.h"

#include "search/BestMatches.h"
#include "search/IndexBuild.h"
#include "search/IndexColumns.h"
#include "search/IndexQuery.h"
#include "search/IndexScan.h"
#include "text/Cp949.h"
#include "text/Hangul.h"

#include <algorithm>
#include <vector>

namespace vexal::search {

PersonIndex::PersonIndex() : m_columns(new IndexColumns)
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
    other.m_columns = new IndexColumns;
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
    auto fresh = new IndexColumns;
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
        ColumnBytes moved;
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

std::vector<IndexMatch> PersonIndex::find(const QString &typed, int limit) const
{
    settle();
    std::vector<IndexMatch> matches;
    if (limit <= 0 || size() == 0)
        return matches;
    const IndexQuery q = parseQuery(typed);
    std::vector<Candidate> all;
    const auto gather = [&all](const BestMatches &best) {
        all.insert(all.end(), best.list().begin(), best.list().end());
    };
    if (!q.name.isEmpty()) {
        BestMatches best(limit);
        scanNames(m_columns->names, q, best);
        gather(best);
    } else if (!q.initials.isEmpty()) {
        BestMatches best(limit);
        scanInitials(m_columns->initials, q.initials, best);
        gather(best);
    }
    if (!q.digits.isEmpty()) {
        BestMatches best(limit);
        scanPlain(m_columns->numbers, q.digits, false, MatchRank::NumberOrEmail, best);
        gather(best);
    }
    if (!q.email.isEmpty()) {
        BestMatches best(limit);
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
    if (composing.isEmpty() || !text::isHangulSyllable(typed.back()))
        return find(typed, limit); // a lone consonant is an initial as it stands
    std::vector<IndexMatch> matches;
    if (limit <= 0 || size() == 0)
        return matches;
    bool ascii = true;
    QString bad;
    const QByteArray prefix = text::toCp949(normalizedTyping(typed.chopped(1), &ascii), &bad);
    if (!bad.isEmpty())
        return matches;
    BestMatches best(limit);
    scanComposing(m_columns->names, prefix, typed.back(), best);
    for (const Candidate &c : best.list())
        matches.push_back(IndexMatch{c.person, static_cast<MatchRank>(c.rank)});
    return matches;
}

void PersonIndex::settle() const
{
    if (!m_completion)
        return;
    const bool complete = m_completion->complete(*m_columns);
    m_completion.reset();
    if (!complete)
        m_columns->clear();
}

} // namespace vexal::search
