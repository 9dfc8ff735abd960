#pragma once

#include "io/Status.h"
#include "sync/CardSync.h"

#include <QString>
#include <QUrl>

// What the sync window keeps between runs and says at the end, without the window: the
// account in the settings file, the password's seam to the desktop's secret store, and the
// texts of the summary.
namespace vexal::settings {
class IniFile;
}

namespace vexal::sync {

// The account as the settings file keeps it (section [Sync]); the password is never written
// there.
struct SyncAccount {
    QString url;
    QString user;
};

SyncAccount readSyncAccount(const settings::IniFile &file);
io::Status writeSyncAccount(settings::IniFile &file, const SyncAccount &account);

// The server address as typed, made an address: "cloud.example.org/dav" becomes
// "https://cloud.example.org/dav". Invalid when it is no http or https address.
QUrl syncAddress(const QString &typed);

// `url` without the user name and password it may hold ("https://u:pw@host/" gives
// "https://host/"), which go to `*user` and `*password` (decoded) when it holds them; they are
// left alone otherwise. An address is stored only so, never with its password.
QUrl addressWithoutLogin(const QUrl &url, QString *user, QString *password);

// The desktop's secret store, as the sync window uses it: one password per account. A store
// that does not answer (no keyring running, the user refused it) says why; the window then asks
// for the password at every sync.
class SecretStore {
public:
    struct Answer {
        bool available = false; // the store answered (a password found or none kept)
        QString password;       // empty when none is kept for the account
        QString error;          // why the store did not answer
    };

    virtual ~SecretStore() = default;
    virtual Answer readPassword(const QString &account) = 0;
    // Fails with the store's reason when it does not answer.
    virtual io::Status writePassword(const QString &account, const QString &password) = 0;
};

// The secret store's name of an account: "user@https://server/path/".
QString secretKey(const SyncAccount &account);

// The summary box's text after a sync that ended Done: the counts of each side, then the people
// kept aside, shortened, left for the next sync, renamed, and gone from the book with their
// cards left on the server, each list under its heading.
QString syncSummaryText(const SyncReport &report);
// The box's text after a sync that did not end Done: what went wrong in the sync's own words
// and, since the book is written last or not at all, that it is unchanged.
QString syncFailureText(const SyncReport &report);

} // namespace vexal::sync
