#pragma once

#include "search/PersonIndex.h"
#include "store/PersonRecord.h"
#include "store/PersonStore.h"

#include <QString>

#include <vector>

namespace vexal::search {

// One entry of the drop-down under the quick search box: the person's record as read from its
// place in the file, and the line the entry shows.
struct PersonSuggestion {
    qint64 position = -1; // the record's place in the file
    store::PersonRecord record{};
    QString text; // name, mobile number and e-mail address (suggestionText)
};

// The entries for the typed text, whose end `composing` the input method may still be composing
// (PersonIndex::find): the best people the index finds, best first, each read from the file by
// its place. An empty text gives none. A record that cannot be read ends the list there: the
// entries shown are always the file's own.
std::vector<PersonSuggestion> suggestPeople(const store::PersonStore &store, const PersonIndex &index,
                                            const QString &typed, const QString &composing = QString());

// The entry's line for a record: name, mobile number and e-mail address separated by tabs, the
// drop-down's columns (ui::TypingDropDown), the placeholders as stored.
QString suggestionText(const store::PersonRecord &record);

} // namespace vexal::search
