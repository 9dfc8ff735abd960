#pragma once

#include "search/ColumnBytes.h"
#include "search/IndexLayout.h"
#include "store/PersonRecord.h"

#include <QtGlobal>

#include <array>
#include <cstddef>
#include <vector>

namespace vexal::search {

// One column of the search index: a text per person, each ended by kEnd, in file order, and
// where every 64th person's text starts.
class IndexColumn {
public:
    ColumnBytes bytes;
    // While a build shares the memory after `bytes` with another: the texts that no longer fit
    // before the other's, which go between the two when they are joined.
    ColumnBytes spill;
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
        ColumnBytes &into = m_spilling ? spill : bytes;
        into.setSize(static_cast<size_t>(end - into.data()));
        ++people;
    }

    // The person whose text holds byte `at`.
    qint64 personAt(size_t at) const;
    // Where the text of `person` starts (people when it is the end).
    size_t startOf(qint64 person) const;
    size_t endOf(size_t start) const;

    // Sets the marks from person `block` * 64 on, whose mark is right.
    void remark(size_t block);
    void remarkAll();
    void remove(qint64 person);

    qint64 memory() const { return static_cast<qint64>(bytes.size() + marks.size() * sizeof(quint64)); }

    void clear();
    // Empty again, keeping its memory.
    void reuse();
    // Appends the people of `piece` to the texts spilled: this column's number of people must
    // be a whole number of marks.
    void appendSpilled(const IndexColumn &piece);
    // Appends the people of `after`, whose number must then be a whole number of marks (or
    // `after` empty), and the texts spilled meanwhile before them. Moves them in place when
    // `after` was lent the memory after this, copies them otherwise. `after` is left empty.
    void append(IndexColumn &after);

private:
    bool m_spilling = false; // the text begun goes into spill
};

// The four columns of the search index (see PersonIndex): names, initials, numbers, e-mails.
struct IndexColumns {
    ColumnBytes shared;          // the memory the columns start in after startShared(), freed after them
    char *readBuffers = nullptr; // the memory before the columns in it, for reads of the file
    IndexColumn names;
    IndexColumn initials;
    IndexColumn numbers;
    IndexColumn emails;

    std::array<IndexColumn *, 4> all() { return {&names, &initials, &numbers, &emails}; }
    std::array<const IndexColumn *, 4> all() const { return {&names, &initials, &numbers, &emails}; }

    void clear();
    // The person of a stored (scrambled) record.
    void append(const store::PersonRecord &r);
    // Each of `count` stored records one after another at `records`, as a read of the file
    // holds them.
    void append(const char *records, qsizetype count);
    // Empty, with room for about `people` people: the four columns one after another in one
    // piece of memory in large pages, after `lead` bytes of it for reads (readBuffers).
    // A small book's index then fits in a single page, far quicker to come by than the small
    // pages of four.
    void startShared(qint64 people, qsizetype lead);

    // The most bytes a person's text takes in each column, room written past it included; one
    // more ends it.
    static constexpr std::array<size_t, 4> kMostEach = {
        16, 16, sizeof(store::PersonRecord::Phone) + sizeof(store::PersonRecord::HandPhone) + 16,
        sizeof(store::PersonRecord::Email)};

    // Virtual room only: the system gives memory to the pages as they are written. Generous
    // for names and numbers, which have a most; e-mail addresses are mostly short.
    static constexpr std::array<size_t, 4> kRoomEach = {12, 8, 28, 24}; // names, initials, numbers, e-mails
};

} // namespace vexal::search
