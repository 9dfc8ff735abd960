#pragma once

#include "editing/DeletePerson.h"
#include "editing/SortRecords.h"
#include "io/Pump.h"
#include "search/PersonIndex.h"
#include "search/PersonSuggestions.h"
#include "store/AddressBook.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <vector>

namespace vexal::search {

// Find as you type under the main window's quick search box: the index of every person of the
// address book, built by the count and kept in step with the file after every writer, and the
// people it offers for the text typed so far. The box's typing goes to suggest(); the entries
// go out by entriesChanged() to the list under the box, and suggestion() is the person behind
// the entry the user takes.
class PersonFinder : public QObject {
    Q_OBJECT

public:
    explicit PersonFinder(store::AddressBook &book, QObject *parent = nullptr);
    ~PersonFinder() override;

    // What the entries are found in: every person of the book, in file order.
    const PersonIndex &index() const { return m_index; }
    // A count is building the index right now and serves events meanwhile: the index is not
    // looked at, and the box is offered nobody.
    bool isBuilding() const { return m_building; }

    // While one lives the finder counts as building: for a count made elsewhere that builds
    // index() (the import's), or from a write to the count that follows it (the loading
    // window's). finish() ends that before it goes, once the count is done.
    class Rebuilding {
    public:
        explicit Rebuilding(PersonFinder &finder);
        ~Rebuilding();
        Rebuilding(const Rebuilding &) = delete;
        Rebuilding &operator=(const Rebuilding &) = delete;

        // The index, for the count made elsewhere to build.
        PersonIndex &index() { return m_finder.m_index; }
        void finish();

    private:
        PersonFinder &m_finder;
        bool m_wasBuilding;
    };

    // ---- building the index ---------------------------------------------------------------
    // Counts the book as at start-up (countAndIndex with the same arguments), the index built
    // from the records the count reads; the store keeps the count as `keeping` says.
    store::CountResult count(io::Pump *pump, bool createIfMissing,
                             store::CountKeeping keeping = store::CountKeeping::Always);

    // ---- keeping it in step after each writer ---------------------------------------------
    // A delete that went through took the person at `position` away; any other outcome left
    // the file as the index holds it.
    void followDelete(editing::DeleteOutcome outcome, qint64 position);
    // A sort that rewrote the file hands where every person went (one that left the file as it
    // was hands no order). An order that does not fit the index means the book was not what
    // the index held: it is counted again.
    void followSort(editing::SortOutcome outcome, const std::vector<quint32> &order, io::Pump *pump);
    // An index that does not hold as many people as the book's record count (a count that came
    // from elsewhere) is built again, the record count left as it is: it must never point at
    // the wrong person.
    void followCount(io::Pump *pump);

    // ---- the entries ----------------------------------------------------------------------
    // The person behind entry `entry` of those offered last; nullptr for no such entry.
    const PersonSuggestion *suggestion(int entry) const;

public slots:
    // Offers the people matching the typed text, whose end `composing` the input method may
    // still be composing (search::suggestPeople); nobody while the index is being built.
    void suggest(const QString &typed, const QString &composing);
    // Takes back the entries offered: they stand for places in the book as it was.
    void forgetSuggestions();

signals:
    // The entries' lines, best first; none closes the list.
    void entriesChanged(const QStringList &entries);

private:
    void offer(std::vector<PersonSuggestion> suggestions);

    store::AddressBook &m_book;
    PersonIndex m_index;
    bool m_building = false;
    std::vector<PersonSuggestion> m_suggestions; // the people offered, entry by entry
};

} // namespace vexal::search
