#pragma once

#include "io/Pump.h"
#include "store/PersonRecord.h"
#include "store/PersonStore.h"

#include <QString>

#include <cstddef>
#include <memory>
#include <vector>

// Find as you type: what the quick search box looks through while the user types, held in
// memory for every person in file order, and the matching and ranking of the drop-down under
// the box.
namespace vexal::search {

struct IndexColumns;

// How a person matches the typed text, best first. People of equal rank keep the file's order.
enum class MatchRank : quint8 {
    ExactName,     // the whole name is the text (Latin letters without regard to case)
    NameStart,     // the name starts with the text
    NameInside,    // the name holds the text elsewhere
    InitialsStart, // the initial consonants of the name's syllables from its start (ㅎ, ㅎㄱㄷ, 홍ㄱ)
    Initials,      // the initial consonants of syllables further into the name (ㄱㄷ in 홍길동)
    NumberOrEmail, // the telephone or mobile number holds the digits, or the e-mail starts with the text
};

struct IndexMatch {
    qint64 index = -1; // the person's position in the file
    MatchRank rank = MatchRank::ExactName;

    bool operator==(const IndexMatch &other) const { return index == other.index && rank == other.rank; }
};

// The searched part of every person of the DBZ file, in file order, in four columns of one
// text per person, each text ended by a byte of value 1:
//   names     the name, Latin letters in lower case (CP949)
//   initials  one byte per character of the name: 8 + the initial consonant of a Hangul
//             syllable (or of a lone consonant), 31 for any other character
//   numbers   the digits of the telephone number, a byte 2, the digits of the mobile number
//   emails    the e-mail address, Latin letters in lower case; empty for the placeholder "[없음]"
// Bytes below 32 of a stored text become 31, which no typed text holds. Each column notes
// where every 64th person's text starts. A keystroke is one memmem pass over the columns the
// typed text can match in, and a look at the hits only: the people are found from the hits.
// The parts: the columns (IndexColumns, in ColumnBytes), how a record's texts go into them
// (RecordFolding.h), the typed text taken apart (IndexQuery), the matching and ranking
// (IndexScan, BestMatches) and the start-up build (countAndIndex, IndexBuild).
class PersonIndex {
public:
    static constexpr int kDropDownLimit = 10;

    PersonIndex();
    ~PersonIndex();
    PersonIndex(const PersonIndex &) = delete;
    PersonIndex &operator=(const PersonIndex &) = delete;
    PersonIndex(PersonIndex &&) noexcept;
    PersonIndex &operator=(PersonIndex &&) noexcept;

    // ---- building: every record in file order, as the start-up count reads it --------------
    void clear();
    // The person of a stored (scrambled) record, after all others.
    void append(const store::PersonRecord &record);

    // ---- keeping it current from the records each writer writes -----------------------------
    // Add and import: `count` records put in front of all others, in their order.
    void insertFront(const store::PersonRecord *records, qint64 count);
    // Delete: the person at `position` is gone, the others keep their order.
    void remove(qint64 position);
    // Edit: the person at `position` is gone and the changed record stands in front.
    void replace(qint64 position, const store::PersonRecord &record);
    // Sort: the people of positions lo .. lo + order.size() - 1 now stand in the order the sort
    // wrote them, order[k] being the old position of the person now at lo + k (as
    // editing::sortRecords hands it out). False, and the index unchanged, when the order does
    // not fit the people held.
    bool reorder(qint64 lo, const std::vector<quint32> &order);

    // ---- asking -------------------------------------------------------------------------------
    qint64 size() const;
    // Bytes held for the people: the four columns and their marks.
    qint64 bytes() const;
    // The best `limit` people for the typed text (which may end in a syllable being composed
    // or a lone consonant), best rank first, equal ranks in file order, each person once.
    std::vector<IndexMatch> find(const QString &typed, int limit = kDropDownLimit) const;
    // The same for `committed` followed by `composing`, the input method's text still being
    // composed. When it ends in a Hangul syllable, that syllable stands for everything it can
    // still become: without a final (호) the same initial and vowel, or a compound vowel grown
    // from it, with any final (호 혹 홍 화 횡 ...); with a final (간) itself, the compound finals
    // grown from it (갅 갆), and the syllable without the final followed by a syllable that
    // begins with it (가나); a compound final (갉) splits at its second part (갈 then ㄱ..).
    // Only the names are searched then: memmem for the text before the syllable and a look at
    // the character after each hit or, with nothing before it, a pass over the names for the
    // bytes that begin the syllable's CP949 codes. Otherwise it is find(committed + composing).
    std::vector<IndexMatch> find(const QString &committed, const QString &composing,
                                 int limit = kDropDownLimit) const;

    // The columns one after another, as one buffer (for the benchmark's floor).
    QByteArray packed() const;

private:
    friend store::CountResult countAndIndex(store::PersonStore &, PersonIndex &, io::Pump *, bool,
                                            store::CountKeeping);
    class Completion;
    // Waits for a build still running on another thread, if any; every member does first.
    void settle() const;

    IndexColumns *m_columns;
    mutable std::unique_ptr<Completion> m_completion; // a build still running, or none
};

// Counts the DBZ file as at start-up (PersonStore::countRecords with the same arguments: the
// store keeps the count as `keeping` says) and builds `index` from the records the count reads, with no
// second read of the file. When the count does not end Counted the index is left empty. For a large file the
// count shares its reading with a second thread, each building the index of its part; joining the two parts
// may still go on when this returns: the index waits for it when it is first asked anything (the window shows
// the list meanwhile). Nothing may look at or change `index` while the count runs, the events `pump` handles
// included (a keystroke then must wait for the index).
store::CountResult countAndIndex(store::PersonStore &store, PersonIndex &index, io::Pump *pump = nullptr,
                                 bool createIfMissing = true,
                                 store::CountKeeping keeping = store::CountKeeping::Always);

} // namespace vexal::search
