#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <memory>

class QNetworkAccessManager;

// A small WebDAV and CardDAV client: the requests an address book sync needs, each run to its
// end before the call returns (in a local event loop, so windows keep painting), bounded by a
// timeout. HTTPS certificates are checked and never waived; a redirect is followed only when
// it stays on the same server (scheme, host and port). The user name and password go with
// every request (HTTP Basic).
namespace vexal::sync {

// One answer of the server, or why none came. An answer cut off before its end (the connection
// closed early) counts as none.
struct DavResponse {
    int status = 0; // the HTTP status; 0 when no answer came
    QByteArray body;
    QByteArray etag; // the ETag header, as sent
    QString error;   // no answer, a refused certificate, a redirect away, a cancel: why
    bool cancelled = false;

    bool answered() const { return error.isEmpty(); }
    bool ok() const { return answered() && status >= 200 && status < 300; }
};

// One <response> of a multistatus answer, with the properties its 200 part holds.
struct DavEntry {
    QString path;      // the href made a decoded path ("/user/contacts/a b.vcf")
    int status = 200;  // the response's own status (404 for a member a sync removed)
    QByteArray etag;   // getetag, quotes kept
    QStringList types; // resourcetype's child elements ("collection", "addressbook")
    QString displayName;
    QString principal;      // current-user-principal's href, as a path
    QString home;           // addressbook-home-set's href, as a path
    QByteArray addressData; // address-data (the card itself)
};

struct Multistatus {
    QList<DavEntry> entries;
    QString syncToken;  // a sync-collection answer's new token
    bool valid = false; // a whole, well-formed multistatus document: only then are the entries all
    QString error;      // why it is not valid
};

// Reads a 207 Multi-Status body; hrefs are resolved against `base`. A body cut short or not
// XML at all is not valid, whatever entries were read before the fault.
Multistatus parseMultistatus(const QByteArray &body, const QUrl &base);

// An address book collection found on the server.
struct AddressBookInfo {
    QUrl url;
    QString displayName;
};

// The most bytes an answer of the server may bring: a multiget of a batch of cards with their
// photos stays far below it.
constexpr qint64 kMostReplyBytes = 64 << 20;

class CardDavClient {
public:
    CardDavClient(const QString &user, const QString &password, int timeoutMs = 30000);
    ~CardDavClient();
    CardDavClient(const CardDavClient &) = delete;
    CardDavClient &operator=(const CardDavClient &) = delete;

    // The most bytes one answer may bring (kMostReplyBytes unless set): a larger one is cut
    // off and fails, saying so.
    void setMostReplyBytes(qint64 bytes) { m_mostReplyBytes = bytes; }

    // Asked while a request waits; true ends it as cancelled.
    void setCancelCheck(std::function<bool()> cancelled) { m_cancelled = std::move(cancelled); }

    DavResponse send(const QByteArray &method, const QUrl &url, const QByteArray &body = QByteArray(),
                     const QList<QPair<QByteArray, QByteArray>> &headers = {});

    // PROPFIND with the given properties (the inner XML of <d:prop>, prefixes d: for DAV: and
    // c: for CardDAV) at `depth` 0 or 1.
    DavResponse propfind(const QUrl &url, int depth, const QByteArray &props);

    // Finds the address books from a starting point: the address book itself, the user's
    // principal or home, or the bare server (through /.well-known/carddav and the principal).
    // Any other address (one that answers 403 or 404, a collection that is not an address
    // book) finds none: discovery never goes on from it to another address book. The error
    // text says what went wrong when none is found.
    QList<AddressBookInfo> discover(const QUrl &start, QString *error);

    // A message for a failed answer ("the server refused the user name or password").
    // An answer that came whole but cannot be read as what was asked for: `what` failed because
    // of it, with `why`; the sync stops on it.
    static DavResponse unreadable(const DavResponse &response, const QString &what, const QString &why);
    static QString describe(const DavResponse &response, const QString &what);

private:
    QUrl principalFor(const QUrl &start, QString *error);

    std::unique_ptr<QNetworkAccessManager> m_network;
    QByteArray m_authorization;
    int m_timeoutMs;
    qint64 m_mostReplyBytes = kMostReplyBytes;
    std::function<bool()> m_cancelled;
};

// The XML bodies of the CardDAV reports.
QByteArray syncCollectionBody(const QString &token);
QByteArray multigetBody(const QStringList &paths);

} // namespace vexal::sync
