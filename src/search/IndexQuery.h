#pragma once

#include <QByteArray>
#include <QString>

namespace vexal::search {

// The typed text, taken apart for the columns of the search index.
struct IndexQuery {
    QByteArray name;     // CP949, Latin letters in lower case; empty: the names are not searched
    QByteArray initials; // initials bytes: after `name` (홍ㄱ) or alone (ㅎㄱㄷ)
    QByteArray email;    // the e-mail start; empty: not searched
    QByteArray digits;   // three digits or more; empty: the numbers are not searched
};

// The typed text as the columns keep it: without control characters, the initial consonants of
// the Hangul Jamo block as the compatibility consonants CP949 has, Latin letters in lower case.
// `ascii` tells whether it was all ASCII.
QString normalizedTyping(const QString &typed, bool *ascii);

// What the columns are searched for: trailing lone consonants as initials, the text before
// them as a name, all ASCII also as an e-mail start, and digits (dashes ignored, three or more)
// as a number; spaces at the end are left out. Empty when nothing stored could match (a
// character CP949 lacks).
IndexQuery parseQuery(const QString &typed);

} // namespace vexal::search
