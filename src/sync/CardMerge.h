#pragma once

#include "store/PersonRecord.h"
#include "sync/SyncPlan.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

// The cards a sync uploads.
//
// A person edited in the book goes up as the server's own card with only the fields the user
// changed put in: the book holds twenty fields, a card may hold much more (photos,
// organisations, more numbers and addresses, groups, properties of other programs), and none
// of that may be lost because one number changed in the book.
namespace vexal::sync {

// A new card for a person the server does not hold yet: the export's vCard 4.0 with `uid`
// and a REV of the record's save stamp (of `now` when the stamp cannot be read), without the
// fields `withheld` names.
QByteArray newCard(const store::PersonRecord &record, const QString &uid, const QDateTime &now,
                   FieldSet withheld = 0);

// The server's card `serverCard` (as fetched) with the book's changes put in. `serverRecord`
// is the record the book made of that card, `bookRecord` the person as the book holds it now.
// For every field whose text differs between the two, the property the book read the field
// from is replaced (its group and parameters kept, its value the book's) or removed when the
// field is now blank, and added when the card had none. Every other property stays as the
// server sent it, byte for byte but for its line ends, which become CR LF throughout. The fields
// `withheld` names keep the server's value. The UID stays (`uid` is added when the card has
// none) and REV becomes the record's save stamp (or `now`).
QByteArray mergedCard(const QByteArray &serverCard, const store::PersonRecord &serverRecord,
                      const store::PersonRecord &bookRecord, const QString &uid, const QDateTime &now,
                      FieldSet withheld = 0);

// The card's lines ended in CR LF, however the bytes came (an XML reader drops the CRs).
QByteArray withCrLf(const QByteArray &card);

} // namespace vexal::sync
