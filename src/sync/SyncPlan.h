#pragma once

#include "store/PersonRecord.h"
#include "sync/SyncState.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <vector>

// The sync's decisions: from what the book holds, what the last sync left behind and what the
// server lists, what each side is to get. Nothing here talks to the server or touches a file;
// the sync (CardSync.h) gathers the inputs, asks planSync() and carries out the plan.
namespace vexal::sync {

// A card of the server as fetched, made into a record.
struct ServerCard {
    QString path;
    QByteArray etag;
    QByteArray vcard; // as the server sent it
    QString uid;
    QDateTime revision; // its REV; invalid when it has none or it cannot be read
    store::PersonRecord record{};
    QByteArray name;        // the record's name, CP949
    bool usable = false;    // false: the card gave no record (nothing to name it by, unreadable)
    bool shortened = false; // the record holds the card only as closely as the book allows
};

// A person of the book as the scan found it: where it stands and what its record hashed to.
// The record itself is read again for the few people the sync sends or keeps aside, so that a
// book of a million people costs tens of megabytes here, not the book's size.
struct BookPerson {
    qint64 index = 0;
    std::array<char, 20> digest{};

    QByteArray hash() const { return QByteArray(digest.data(), qsizetype(digest.size())).toHex(); }
    void setHash(const QByteArray &hexHash);
};

struct SyncInputs {
    QHash<QByteArray, BookPerson> book; // name (CP949) -> the first person of that name
    QSet<QByteArray> duplicates;        // names the book holds more than once (not synced)
    SyncState state;                    // the ties the last sync left (for this address book)
    QHash<QString, QByteArray> listed;  // path -> ETag: the cards the server holds now
    QHash<QString, ServerCard> fetched; // the cards new or changed on the server, by path
    QString bookPath;                   // the address book's decoded path, where new cards go
    // The book's record of a person the decisions look closer at (a change on both sides);
    // the caller notes a failure to read it and ends the sync before anything is changed.
    std::function<store::PersonRecord(const QByteArray &name)> bookRecord;
    std::function<QString()> newUid; // a UID for a new card
    // The save stamp of a person whose server card replaces the book's record (the time the
    // change came in); empty keeps the card's own.
    QString arrivalStamp;
};

// The fields a card keeps as the server has them though the book's differ, one bit a field
// (1 << Field): the book's own name for a card it numbered or shortened, while the user has not
// renamed the person, and the add dialog's defaults ("남자", "없다", "[없음]", ...) the user has
// not chosen since the last sync. A new card leaves them out.
using FieldSet = quint32;
constexpr FieldSet fieldBit(store::Field field)
{
    return FieldSet(1) << int(field);
}

// A person of the book that goes up: a new card (ifMatch empty: If-None-Match: *) or the server's
// card with the book's changes put in (If-Match: ifMatch).
struct CardUpload {
    QByteArray name;
    QString path;
    QString uid;
    QByteArray ifMatch;
    FieldSet withheld = 0;
};

// A card the server loses (If-Match: etag, unless empty).
struct CardRemoval {
    QByteArray name;
    QString path;
    QByteArray etag;
};

// The losing side of a change on both sides, saved as a vCard in "BackUp".
struct KeptAside {
    enum class Side { Book, Server };
    QByteArray name;
    Side side = Side::Server; // whose version is kept aside
    QByteArray vcard;
};

struct SyncPlan {
    // The server's side.
    std::vector<CardRemoval> removals;
    std::vector<CardUpload> uploads;
    // The book's side: records it gets (new, or replacing those it loses) and those it loses
    // (name -> hash of the record as the scan found it).
    std::vector<store::PersonRecord> incoming;
    QHash<QByteArray, QByteArray> leaving;
    QList<KeptAside> asides;
    // The ties once the plan is carried out, before the server's answers to the uploads and
    // removals (the sync adds or restores those ties as they are answered).
    SyncState next;
    // The tie an upload or removal had (under the person's old name when renamed), kept when
    // the server does not take the change.
    QHash<QByteArray, CardLink> previous;
    int addedHere = 0, changedHere = 0, removedHere = 0;
    QStringList shortened; // cards stored as closely as the book allows: "name (path)"
    QStringList problems;  // cards left for the next sync, with why
    QStringList refused;   // cards the book cannot take (nothing to name them by), with why
    QStringList renamed;   // people renamed in the book, still tied to their card: "old -> new"
    // People gone from the book while others are new in it, when the book cannot tell whether
    // one was renamed: their cards are left on the server, "name (path)".
    QStringList leftThere;

    bool changesBook() const { return !incoming.empty() || !leaving.isEmpty(); }
};

// Decides, for every tie, card and person, what the sync does:
// - changed or added on one side only: copied to the other;
// - removed on one side, unchanged on the other: removed there too;
// - removed on one side, changed on the other: the changed one stays and is copied back;
// - changed on both: the newer wins (the record's save stamp against the card's REV, see
//   serverIsNewer()), the other is kept aside; both holding the same person needs nothing;
// - a card new on the server with the name of a book's person no card is tied to is that
//   person (a first sync, or one cut off after its uploads): tied, or treated as changed on both;
// - a tied name gone from the book and a person new in it whose other fields (all but the name
//   and the save stamp) are what the last sync left are one person, renamed: still tied to the
//   card, whose FN and N the upload replaces. A tied name gone while people are new in the book
//   and none is told to be it leaves its card on the server (never removed on a guess), listed;
// - a name the book holds twice keeps its tie as it is until the book holds it once;
// - a card the book cannot take is refused, and refused again at every sync until it changes.
// Two records hold the same person when every field but the save stamp is equal or the book's
// holds only the add dialog's default where the card says nothing.
SyncPlan planSync(const SyncInputs &inputs);

// Whether a field's stored text is only what the add dialog stores when the user leaves the
// input untouched ("남자", "없다", "[없음]", "[빠짐]", "000000-0000000", "    년  월  일",
// "000-000", "?"). The name and the save stamp never are.
bool isUntouchedDefault(store::Field field, const QByteArray &stored);

// Whether the server's card wins over the book's record in a change on both sides: a card
// without REV is older, a record whose stamp cannot be read is older, equal times keep the book's.
bool serverIsNewer(const store::PersonRecord &book, const ServerCard &card);

// The time a record's save stamp ("2000년 8월 5일 14시 3분 9초 ") and a card's REV stand for;
// invalid when they cannot be read.
QDateTime stampTime(const QString &stamp);
QDateTime revisionTime(const QString &rev);

} // namespace vexal::sync
