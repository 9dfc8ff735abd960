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
//   card    <card path> <ETag> <UID> <record hash> <flags> <name>
//
// The card path is the decoded path of the card on the server, the ETag as the server sent
// it (quotes kept), the record hash the SHA-1 (hex) of the person's twenty stored texts as
// they were at the end of the last sync, flags "-" or "shortened" (the card did not fit the
// book exactly: its stored copy is never uploaded unless the person is edited), and the name
// the person's stored name in CP949 (percent-encoded bytes).
namespace vexal::sync {

struct CardLink {
    QString path;
    QByteArray etag;
    QString uid;
    QByteArray hash;
    bool shortened = false;
    QByteArray name; // CP949
};

struct SyncState {
    QString url;
    QString token;
    QHash<QByteArray, CardLink> byName;

    // A missing file is an empty state; a damaged one is a failure (nothing is guessed).
    io::Status load(const QString &path);
    io::Status save(const QString &path) const;
};

// The state file that goes with a DBZ file: beside it, its name with ".SYN" for ".DBZ".
QString syncStatePath(const QString &dbFileName);

// The hash of a record's twenty stored texts (plain) and its birthday's calendar, which tells
// whether it changed.
QByteArray recordHash(const store::PersonRecord &record);

} // namespace vexal::sync
