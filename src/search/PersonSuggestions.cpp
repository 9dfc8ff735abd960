#include "search/PersonSuggestions.h"

#include <QStringList>

namespace vexal::search {

QString suggestionText(const store::PersonRecord &record)
{
    QStringList parts;
    for (store::Field field : {store::Field::Name, store::Field::HandPhone, store::Field::Email}) {
        // A tab inside a field would start a column of its own.
        parts << store::fieldText(record, field).trimmed().replace(QLatin1Char('\t'), QLatin1Char(' '));
    }
    return parts.join(QLatin1Char('\t'));
}

std::vector<PersonSuggestion> suggestPeople(const store::PersonStore &store, const PersonIndex &index,
                                            const QString &typed, const QString &composing)
{
    std::vector<PersonSuggestion> out;
    if (typed.isEmpty())
        return out;
    const std::vector<IndexMatch> matches = typed.endsWith(composing)
        ? index.find(typed.chopped(composing.size()), composing)
        : index.find(typed);
    out.reserve(matches.size());
    for (const IndexMatch &match : matches) {
        PersonSuggestion suggestion;
        suggestion.position = match.index;
        if (!store.readRecord(match.index, &suggestion.record))
            break;
        suggestion.text = suggestionText(suggestion.record);
        out.push_back(std::move(suggestion));
    }
    return out;
}

} // namespace vexal::search
