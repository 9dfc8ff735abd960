#include "sync/CardDavClient.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslError>
#include <QTimer>
#include <QXmlStreamReader>

#include <algorithm>

namespace vexal::sync {

namespace {

constexpr int kMostRedirects = 5;
constexpr int kCancelPollMs = 50;

const QString kDav = QStringLiteral("DAV:");

bool sameServer(const QUrl &a, const QUrl &b)
{
    return a.scheme() == b.scheme() && a.host().compare(b.host(), Qt::CaseInsensitive) == 0
        && a.port(a.scheme() == QLatin1String("https") ? 443 : 80)
        == b.port(b.scheme() == QLatin1String("https") ? 443 : 80);
}

QString pathOf(const QString &href, const QUrl &base)
{
    return base.resolved(QUrl(href.trimmed())).path(QUrl::FullyDecoded);
}

// The text of the first <href> inside the current element, which is consumed.
QString hrefInside(QXmlStreamReader &xml)
{
    QString href;
    const QStringView end = xml.name();
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("href") && href.isEmpty())
            href = xml.readElementText();
        else if (xml.isEndElement() && xml.name() == end)
            break;
    }
    return href;
}

int statusCode(const QString &statusLine)
{
    // "HTTP/1.1 404 Not Found"
    const QStringList parts = statusLine.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    return parts.size() >= 2 ? parts.at(1).toInt() : 0;
}

QByteArray xmlEscape(const QString &text)
{
    return text.toHtmlEscaped().toUtf8();
}

} // namespace

Multistatus parseMultistatus(const QByteArray &body, const QUrl &base)
{
    Multistatus result;
    QXmlStreamReader xml(body);
    DavEntry entry;
    bool inResponse = false;
    int propstatStatus = 200;
    DavEntry props; // the properties of the current propstat
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            const QStringView name = xml.name();
            const bool dav = xml.namespaceUri() == kDav;
            if (dav && name == QLatin1String("multistatus")) {
                result.valid = true;
            } else if (dav && name == QLatin1String("response")) {
                entry = DavEntry();
                inResponse = true;
            } else if (dav && name == QLatin1String("sync-token") && !inResponse) {
                result.syncToken = xml.readElementText().trimmed();
            } else if (!inResponse) {
                continue;
            } else if (dav && name == QLatin1String("href")) {
                entry.path = pathOf(xml.readElementText(), base);
            } else if (dav && name == QLatin1String("propstat")) {
                props = DavEntry();
                propstatStatus = 200;
            } else if (dav && name == QLatin1String("status")) {
                // inside a propstat it is the propstat's, else the response's own
                const int code = statusCode(xml.readElementText());
                propstatStatus = code;
                entry.status = code;
            } else if (dav && name == QLatin1String("getetag")) {
                props.etag = xml.readElementText().trimmed().toUtf8();
            } else if (dav && name == QLatin1String("displayname")) {
                props.displayName = xml.readElementText().trimmed();
            } else if (dav && name == QLatin1String("resourcetype")) {
                while (!xml.atEnd()) {
                    xml.readNext();
                    if (xml.isStartElement())
                        props.types << xml.name().toString();
                    else if (xml.isEndElement() && xml.name() == QLatin1String("resourcetype"))
                        break;
                }
            } else if (dav && name == QLatin1String("current-user-principal")) {
                const QString href = hrefInside(xml);
                if (!href.isEmpty())
                    props.principal = pathOf(href, base);
            } else if (name == QLatin1String("addressbook-home-set")) {
                const QString href = hrefInside(xml);
                if (!href.isEmpty())
                    props.home = pathOf(href, base);
            } else if (name == QLatin1String("address-data")) {
                props.addressData = xml.readElementText().toUtf8();
            }
        } else if (xml.isEndElement() && inResponse) {
            const bool dav = xml.namespaceUri() == kDav;
            if (dav && xml.name() == QLatin1String("propstat")) {
                if (propstatStatus >= 200 && propstatStatus < 300) {
                    if (!props.etag.isEmpty())
                        entry.etag = props.etag;
                    entry.types += props.types;
                    if (!props.displayName.isEmpty())
                        entry.displayName = props.displayName;
                    if (!props.principal.isEmpty())
                        entry.principal = props.principal;
                    if (!props.home.isEmpty())
                        entry.home = props.home;
                    if (!props.addressData.isEmpty())
                        entry.addressData = props.addressData;
                }
                entry.status = 200; // a propstat's status is not the response's
            } else if (dav && xml.name() == QLatin1String("response")) {
                result.entries << entry;
                inResponse = false;
            }
        }
    }
    if (xml.hasError()) {
        result.valid = false;
        result.error = QStringLiteral("%1 (%2째 줄)").arg(xml.errorString()).arg(xml.lineNumber());
    } else if (!result.valid) {
        result.error = QStringLiteral("multistatus가 아닙니다");
    }
    return result;
}

CardDavClient::CardDavClient(const QString &user, const QString &password, int timeoutMs)
    : m_network(std::make_unique<QNetworkAccessManager>()),
      m_authorization("Basic " + (user + QLatin1Char(':') + password).toUtf8().toBase64()),
      m_timeoutMs(timeoutMs)
{
    // Redirects are looked at here, one by one; no cookie or cache carries anything over.
    m_network->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
}

CardDavClient::~CardDavClient() = default;

DavResponse CardDavClient::send(const QByteArray &method, const QUrl &url, const QByteArray &body,
                                const QList<QPair<QByteArray, QByteArray>> &headers)
{
    QUrl target = url;
    for (int hop = 0;; ++hop) {
        QNetworkRequest request(target);
        request.setRawHeader("Authorization", m_authorization);
        request.setRawHeader("User-Agent", "Vexal2000-sync");
        if (!body.isEmpty() && !request.hasRawHeader("Content-Type"))
            request.setHeader(QNetworkRequest::ContentTypeHeader, "application/xml; charset=utf-8");
        for (const auto &[name, value] : headers)
            request.setRawHeader(name, value);
        request.setTransferTimeout(m_timeoutMs);

        QNetworkReply *reply = m_network->sendCustomRequest(request, method, body);
        QString sslProblem;
        QObject::connect(reply, &QNetworkReply::sslErrors, reply,
                         [&sslProblem](const QList<QSslError> &errors) {
                             QStringList texts;
                             for (const QSslError &e : errors)
                                 texts << e.errorString();
                             sslProblem = texts.join(QStringLiteral("; "));
                         });
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        QTimer deadline;
        deadline.setSingleShot(true);
        bool timedOut = false;
        QObject::connect(&deadline, &QTimer::timeout, &loop, [&] {
            timedOut = true;
            reply->abort();
        });
        QTimer poll;
        bool cancelled = false;
        // An answer larger than it may be is cut off as it comes: memory stays bounded.
        bool tooLarge = false;
        QObject::connect(reply, &QNetworkReply::downloadProgress, &loop, [&](qint64 received, qint64 total) {
            if (!tooLarge && (received > m_mostReplyBytes || total > m_mostReplyBytes)) {
                tooLarge = true;
                reply->abort();
            }
        });
        QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
            if (m_cancelled && m_cancelled()) {
                cancelled = true;
                reply->abort();
            }
        });
        deadline.start(m_timeoutMs);
        poll.start(kCancelPollMs);
        if (!reply->isFinished())
            loop.exec();
        poll.stop();
        deadline.stop();

        DavResponse response;
        response.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        response.body = reply->readAll();
        response.etag = reply->rawHeader("ETag");
        bool lengthGiven = false;
        const qint64 contentLength = reply->rawHeader("Content-Length").trimmed().toLongLong(&lengthGiven);
        const bool compressed = !reply->rawHeader("Content-Encoding").isEmpty();
        const QUrl location = reply->attribute(QNetworkRequest::RedirectionTargetAttribute).toUrl();
        const QNetworkReply::NetworkError error = reply->error();
        const QString errorText = reply->errorString();
        reply->deleteLater();

        if (cancelled) {
            response.cancelled = true;
            response.error = QStringLiteral("동기화를 취소했습니다");
            return response;
        }
        if (tooLarge) {
            response.body.clear();
            response.error = QStringLiteral("%1 서버의 답이 너무 큽니다 (%2 MiB까지 받습니다)")
                                 .arg(target.host())
                                 .arg(m_mostReplyBytes >> 20);
            return response;
        }
        if (timedOut) {
            response.error = QStringLiteral("%1 서버가 %2초 안에 답하지 않았습니다")
                                 .arg(target.host())
                                 .arg(m_timeoutMs / 1000);
            return response;
        }
        if (!sslProblem.isEmpty() || error == QNetworkReply::SslHandshakeFailedError) {
            response.error =
                QStringLiteral("%1 서버의 인증서를 믿을 수 없습니다 (%2). 아무것도 주고받지 않았습니다")
                    .arg(target.host(), sslProblem.isEmpty() ? errorText : sslProblem);
            response.status = 0;
            return response;
        }
        if (response.status == 0) {
            response.error = QStringLiteral("%1 서버에 연결할 수 없습니다: %2").arg(target.host(), errorText);
            return response;
        }
        // An answer whose connection failed on the way (reset, or closed before the length it
        // gave) is cut short: nothing of it counts. An HTTP error status is an answer of its own.
        const bool shorter = lengthGiven && !compressed && response.body.size() < contentLength;
        if (shorter || (error != QNetworkReply::NoError && error < QNetworkReply::ContentAccessDenied)) {
            response.body.clear();
            response.error =
                QStringLiteral("%1 서버의 답이 도중에 끊겼습니다: %2")
                    .arg(target.host(),
                         shorter ? QStringLiteral("%1바이트 중 일부만 왔습니다").arg(contentLength)
                                 : errorText);
            return response;
        }
        if (response.status >= 300 && response.status < 400 && location.isValid()) {
            const QUrl next = target.resolved(location);
            if (!sameServer(next, target)) {
                response.error = QStringLiteral("서버가 요청을 다른 서버(%1)로 넘기려 했으나 "
                                                "따라가지 않았습니다")
                                     .arg(next.toDisplayString());
                return response;
            }
            if (hop >= kMostRedirects) {
                response.error = QStringLiteral("서버가 요청을 너무 여러 번 다른 주소로 넘겼습니다");
                return response;
            }
            target = next;
            continue;
        }
        return response;
    }
}

DavResponse CardDavClient::propfind(const QUrl &url, int depth, const QByteArray &props)
{
    const QByteArray body = "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
                            "<d:propfind xmlns:d=\"DAV:\" xmlns:c=\"urn:ietf:params:xml:ns:carddav\"><d:prop>"
        + props + "</d:prop></d:propfind>";
    return send("PROPFIND", url, body, {{"Depth", QByteArray::number(depth)}});
}

QString CardDavClient::describe(const DavResponse &response, const QString &what)
{
    if (!response.answered())
        return response.error;
    if (response.status == 401)
        return QStringLiteral("서버가 사용자 이름이나 암호를 받아들이지 않았습니다");
    if (response.status == 403)
        return QStringLiteral("%1: 서버가 허락하지 않습니다 (403)").arg(what);
    if (response.status == 404)
        return QStringLiteral("%1: 서버에 그런 주소가 없습니다 (404)").arg(what);
    return QStringLiteral("%1 실패: 서버의 응답 %2").arg(what).arg(response.status);
}

DavResponse CardDavClient::unreadable(const DavResponse &response, const QString &what, const QString &why)
{
    DavResponse failed = response;
    failed.body.clear();
    failed.error =
        QStringLiteral("%1: 서버의 답(%2)을 읽을 수 없습니다: %3").arg(what).arg(response.status).arg(why);
    return failed;
}

QUrl CardDavClient::principalFor(const QUrl &start, QString *error)
{
    const QByteArray props = "<d:current-user-principal/>";
    for (const QUrl &url : {start, start.resolved(QUrl(QStringLiteral("/.well-known/carddav")))}) {
        const DavResponse r = propfind(url, 0, props);
        if (!r.answered() || r.status == 401) {
            *error = describe(r, QStringLiteral("주소록 찾기"));
            return QUrl();
        }
        if (r.status != 207)
            continue;
        for (const DavEntry &e : parseMultistatus(r.body, url).entries) {
            if (!e.principal.isEmpty()) {
                QUrl principal = start;
                principal.setPath(e.principal);
                return principal;
            }
        }
    }
    *error =
        QStringLiteral("%1 에서도 /.well-known/carddav 에서도 서버가 사용자(principal)를 알려 주지 않습니다")
            .arg(start.toDisplayString());
    return QUrl();
}

QList<AddressBookInfo> CardDavClient::discover(const QUrl &start, QString *error)
{
    const QByteArray props = "<d:resourcetype/><d:displayname/><c:addressbook-home-set/>";
    QList<AddressBookInfo> books;
    // The address books a home holds.
    const auto collect = [&](const QUrl &url) -> bool {
        const DavResponse r = propfind(url, 1, props);
        if (r.status != 207) {
            *error = describe(r, QStringLiteral("%1 목록 읽기").arg(url.toDisplayString()));
            return false;
        }
        for (const DavEntry &e : parseMultistatus(r.body, url).entries) {
            if (!e.types.contains(QLatin1String("addressbook")))
                continue;
            QUrl book = url;
            book.setPath(e.path);
            books << AddressBookInfo{book, e.displayName};
        }
        return true;
    };
    const bool root = start.path().isEmpty() || start.path() == QLatin1String("/");
    // The start itself first, with Depth 0: when it is the address book, a listing of its
    // children would name every card (minutes for a large book on some servers).
    const DavResponse self = propfind(start, 0, props);
    if (!self.answered() || self.status == 401) {
        *error = describe(self, QStringLiteral("주소록 찾기"));
        return {};
    }
    QUrl home;
    const QList<DavEntry> selfEntries = parseMultistatus(self.body, start).entries;
    const bool missing = self.status == 207
        && std::all_of(selfEntries.cbegin(), selfEntries.cend(),
                       [](const DavEntry &e) { return e.status == 404; });
    if (self.status == 207 && !missing) {
        for (const DavEntry &e : selfEntries) {
            if (e.types.contains(QLatin1String("addressbook"))) {
                QUrl book = start;
                book.setPath(e.path);
                return {{book, e.displayName}};
            }
            if (!e.home.isEmpty()) { // a principal
                home = start;
                home.setPath(e.home);
            }
        }
    } else if (!root) {
        // An address that is not there or not the user's is never taken for another one (a
        // multistatus that says only "not found" is a 404 too).
        DavResponse said = self;
        if (missing)
            said.status = 404;
        *error = describe(said, QStringLiteral("%1 주소록 찾기").arg(start.toDisplayString()));
        return {};
    }
    if (home.isEmpty() && !root) {
        // Neither an address book nor a principal: a home holding address books, or nothing.
        if (!collect(start))
            return {};
        if (books.isEmpty())
            *error = QStringLiteral("%1 은 주소록이 아닙니다 (주소록, 사용자(principal) 또는 서버의 주소를 "
                                    "적으세요)")
                         .arg(start.toDisplayString());
        return books;
    }
    if (home.isEmpty()) {
        const QUrl principal = principalFor(start, error);
        if (principal.isEmpty())
            return {};
        const DavResponse r = propfind(principal, 0, "<c:addressbook-home-set/>");
        if (r.status == 207) {
            for (const DavEntry &e : parseMultistatus(r.body, principal).entries) {
                if (!e.home.isEmpty()) {
                    home = principal;
                    home.setPath(e.home);
                }
            }
        }
        if (home.isEmpty()) {
            *error = r.answered() && r.status != 401
                ? QStringLiteral("서버가 %1 의 주소록 위치(addressbook-home-set)를 알려 주지 않습니다")
                      .arg(principal.toDisplayString())
                : describe(r, QStringLiteral("주소록 찾기"));
            return {};
        }
    }
    if (!collect(home))
        return {};
    if (books.isEmpty())
        *error = QStringLiteral("%1 에 주소록이 없습니다").arg(home.toDisplayString());
    return books;
}

QByteArray syncCollectionBody(const QString &token)
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
           "<d:sync-collection xmlns:d=\"DAV:\"><d:sync-token>"
        + xmlEscape(token)
        + "</d:sync-token><d:sync-level>1</d:sync-level><d:prop><d:getetag/></d:prop></d:sync-collection>";
}

QByteArray multigetBody(const QStringList &paths)
{
    QByteArray body = "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
                      "<c:addressbook-multiget xmlns:d=\"DAV:\" xmlns:c=\"urn:ietf:params:xml:ns:carddav\">"
                      "<d:prop><d:getetag/><c:address-data/></d:prop>";
    for (const QString &path : paths)
        body += "<d:href>" + xmlEscape(QString::fromLatin1(QUrl::toPercentEncoding(path, "/"))) + "</d:href>";
    body += "</c:addressbook-multiget>";
    return body;
}

} // namespace vexal::sync
