#pragma once

#include "io/Status.h"
#include "sync/CardDavClient.h"
#include "sync/SyncPlan.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <vector>

namespace vexal::store {
class PersonStore;
struct PersonRecord;
} // namespace vexal::store

// Two-way sync of the address book with a CardDAV address book.
//
// A person is tied to a server card by the sync state file (SyncState.h). What each side did
// since the last sync decides:
// - changed or added on one side only: copied to the other;
// - removed on one side only (the other side unchanged): removed on the other;
// - removed on one side and changed on the other: the changed one stays and is copied back;
// - changed on both sides: the newer one wins, by the record's save stamp against the card's
//   REV (a card without REV is older, a record whose stamp cannot be read is older; equal
//   times keep the book's); the other is saved as a vCard in "BackUp" and listed. Both sides
//   holding the same person needs nothing.
// A card the book cannot hold exactly (text CP949 cannot hold, a field too long, a name
// another card has) is stored as closely as the book allows and listed; that shortened copy
// is never uploaded over the card unless the user edits the person. A person new in the book
// gets a UID of its own and its card is created with If-None-Match: *; a change goes up with
// If-Match, so another device's change is never overwritten blindly, and as the server's own
// card with only the changed fields put in (CardMerge.h), so that nothing of the card the book
// does not hold (photos, organisations, more numbers, groups) is lost.
//
// The server is asked and changed first; the book is changed last, in ONE whole-file rewrite,
// after the day's backup copy. A cancel, a lost connection or a kill before that leaves the
// book as it was; the next sync starts from what the server then holds (a card uploaded
// already is found equal to its person and tied to it).
namespace vexal::sync {

struct SyncOptions {
    QUrl url; // the address book, or any address on the server to discover it from
    QString user;
    QString password;
    QString workFolder; // the folder of "BackUp" (empty: the working folder)
    int timeoutMs = 30000;
    int batchSize = 100; // cards a multiget fetches at once
    // The address book to use among several, by its display name or address; empty: the one
    // the book was paired with (its state file names it), else the chooser's.
    QString book;
    // Picks one of several address books (its index), or -1 for none, when neither `book` nor
    // the pairing tells; without it a server holding several ends the sync with
    // SyncEnd::ChooseBook.
    std::function<int(const QList<AddressBookInfo> &)> chooseBook;
    std::function<bool()> cancelled;               // asked between steps and while waiting
    std::function<void(const QString &)> progress; // what the sync is doing now
};

enum class SyncEnd {
    Done,       // both sides are in step (see the lists for what was kept aside)
    ChooseBook, // the server holds several address books: give one of `books`
    Cancelled,  // cancelled before the book was written: it is as it was
    Failed,     // see `error`; the book is as it was
};

struct SyncReport {
    SyncEnd end = SyncEnd::Failed;
    QString error;
    QUrl addressBook;
    QList<AddressBookInfo> books;
    int addedHere = 0, changedHere = 0, removedHere = 0;
    int addedThere = 0, changedThere = 0, removedThere = 0;
    QStringList keptAside; // conflicts: "name: the server's card kept in BackUp/....vcf"
    QStringList shortened; // cards stored as closely as the book allows
    QStringList problems;  // cards left for the next sync, with why
    // Cards the book cannot take (nothing to name them by, unreadable), reported at every sync
    // until they change on the server.
    QStringList refused;
    QStringList renamed; // people renamed in the book, their cards renamed too: "old -> new"
    // People gone from the book whose cards were left on the server, since the book could not
    // tell whether they were renamed (people new in the book went up as new cards).
    QStringList leftThere;
    bool bookWritten = false;
    QString backupName; // the day's backup made before the book was written
};

SyncReport syncAddressBook(store::PersonStore &store, const SyncOptions &options, const QDateTime &now);

// The sync's one change to the book: a whole-file rewrite with `incoming` (the records the
// server gave, stored form) in front and the records `leaving` names left out (name in CP949
// -> recordHash of the record as the sync found it; a record changed since is kept). The
// caller holds the book's lock (store::BookLock): the program for as long as it runs, the
// companion around the whole sync. A failure leaves the book as it was.
io::Status rewriteSyncedBook(store::PersonStore &store, const std::vector<store::PersonRecord> &incoming,
                             const QHash<QByteArray, QByteArray> &leaving);

} // namespace vexal::sync
