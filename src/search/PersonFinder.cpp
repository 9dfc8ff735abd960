#include "search/PersonFinder.h"

#include <QScopedValueRollback>

#include <utility>

namespace vexal::search {

PersonFinder::PersonFinder(store::AddressBook &book, QObject *parent) : QObject(parent), m_book(book)
{ }

PersonFinder::~PersonFinder() = default;

PersonFinder::Rebuilding::Rebuilding(PersonFinder &finder)
    : m_finder(finder), m_wasBuilding(finder.m_building)
{
    m_finder.m_building = true;
}

PersonFinder::Rebuilding::~Rebuilding()
{
    m_finder.m_building = m_wasBuilding;
}

void PersonFinder::Rebuilding::finish()
{
    m_finder.m_building = false;
}

store::CountResult PersonFinder::count(io::Pump *pump, bool createIfMissing, store::CountKeeping keeping)
{
    // The index may be built on a second thread while the count serves events: it is not
    // looked at before the count is done.
    const QScopedValueRollback<bool> building(m_building, true);
    return countAndIndex(m_book.store(), m_index, pump, createIfMissing, keeping);
}

void PersonFinder::followDelete(editing::DeleteOutcome outcome, qint64 position)
{
    if (outcome == editing::DeleteOutcome::Deleted)
        m_index.remove(position);
}

void PersonFinder::followSort(editing::SortOutcome outcome, const std::vector<quint32> &order, io::Pump *pump)
{
    if (outcome == editing::SortOutcome::Sorted && !order.empty() && !m_index.reorder(0, order))
        count(pump, false, store::CountKeeping::Never);
}

void PersonFinder::followCount(io::Pump *pump)
{
    if (m_index.size() != m_book.recordCount())
        count(pump, false, store::CountKeeping::Never);
}

const PersonSuggestion *PersonFinder::suggestion(int entry) const
{
    if (entry < 0 || entry >= static_cast<int>(m_suggestions.size()))
        return nullptr;
    return &m_suggestions[static_cast<size_t>(entry)];
}

void PersonFinder::suggest(const QString &typed, const QString &composing)
{
    if (m_building) {
        offer({});
        return;
    }
    offer(suggestPeople(m_book.store(), m_index, typed, composing));
}

void PersonFinder::forgetSuggestions()
{
    offer({});
}

void PersonFinder::offer(std::vector<PersonSuggestion> suggestions)
{
    m_suggestions = std::move(suggestions);
    QStringList entries;
    for (const PersonSuggestion &suggestion : m_suggestions)
        entries << suggestion.text;
    emit entriesChanged(entries);
}

} // namespace vexal::search
