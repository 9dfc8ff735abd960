#pragma once

#include "search/BestMatches.h"
#include "search/IndexColumns.h"
#include "search/IndexQuery.h"

#include <QByteArray>
#include <QChar>

// The matching rules of the search index: one pass over a column for what was typed, each hit
// offered with its rank.
namespace vexal::search {

enum class MatchRank : quint8;

// Names holding the text: exact, start or inside; or, with initials after it, names where the
// characters after the text have those initials (ranked higher when the text starts the name).
void scanNames(const IndexColumn &column, const IndexQuery &q, BestMatches &best);
// Texts holding the needle anywhere (`atStart` false) or starting with it, all of one rank:
// the first `limit` in file order.
void scanPlain(const IndexColumn &column, const QByteArray &needle, bool atStart, MatchRank rank,
               BestMatches &best);
// Initials alone: names whose initials start with `initials` before those holding them further in.
void scanInitials(const IndexColumn &column, const QByteArray &initials, BestMatches &best);
// Names holding `prefix` followed by what `syllable`, a Hangul syllable being composed, may
// become (text::composingSyllable); with no prefix, names holding what it may become.
void scanComposing(const IndexColumn &column, const QByteArray &prefix, QChar syllable, BestMatches &best);

} // namespace vexal::search
