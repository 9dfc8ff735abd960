#pragma once

#include "io/Status.h"
#include "store/PersonRecord.h"

#include <QByteArray>
#include <QHash>
#include <QString>

// What the last sync left behind: which person of the book is tied to which card of the
// server. The names in a book are unique, so a person is found by its name.
//
// The file (UTF-8, one entry a line, fields separated by one TAB, each field percent-encoded
// so that no TAB or line break can occur in it) reads:
//
//   VEXAL-SYNC 1
//   url     <the address book's URL>
//   token   <the server's sync-token after the last sync; empty when it gives none>
//   card    <card path> <ETag> <UID> <record hash> <flags> <name> <field digests>
//   refused <card path> <ETag>
//
// The card path is the decoded path of the card on the server, the ETag as the server sent
// it (quotes kept), the record hash the SHA-1 (hex) of the person's twenty stored texts as
// they were at the end of the last sync, flags "-" or a comma list of "shortened" (the card did
// not fit the book exactly: its stored copy is never uploaded unless the person is edited) and
// "left" (the book no longer holds the person, but could not tell whether it was renamed: the
// card is left on the server and not taken back), the name the person's stored name in CP949
// (percent-encoded bytes), and the field digests the first four bytes (hex) of the SHA-1 of
// each of the twenty stored texts, in the record's order, which tell which fields the user
// changed since and find a person renamed in the book. A file of an older version has no
// digests: such a tie tells only that the person changed. A refused card is one the book cannot
// take (nothing to name it by, or unreadable): it is reported at every sync until it changes.
namespace vexal::sync {

struct CardLink {
    QString path;
    QByteArray etag;
    QString uid;
    QByteArray hash;
    bool shortened = false;
    QByteArray name;   // CP949
    QByteArray fields; // fieldDigests() of the record at the end of the last sync; empty: unknown
    bool left = false; // the person is gone from the book, the card left on the server

    // Whether the field is known to hold what it held at the end of the last sync.
    bool fieldUnchanged(const store::PersonRecord &record, store::Field field) const;
};

struct SyncState {
    QString url;
    QString token;
    QHash<QByteArray, CardLink> byName;
    QHash<QString, QByteArray> refused; // path -> ETag of the cards the book cannot take

    // A missing file is an empty state; a damaged one is a failure (nothing is guessed).
    io::Status load(const QString &path);
    io::Status save(const QString &path) const;
};

// The state file that goes with a DBZ file: beside it, its name with ".SYN" for ".DBZ".
QString syncStatePath(const QString &dbFileName);

// The hash of a record's twenty stored texts (plain) and its birthday's calendar, which tells
// whether it changed.
QByteArray recordHash(const store::PersonRecord &record);

// The digests of a record's twenty stored texts, one after the other (kFieldDigestSize hex
// digits each).
constexpr qsizetype kFieldDigestSize = 8;
QByteArray fieldDigests(const store::PersonRecord &record);

} // namespace vexal::sync
