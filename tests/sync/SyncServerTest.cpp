// Whole syncs against real CardDAV servers, started here on 127.0.0.1 with a free port and a
// storage folder of their own: Radicale (plain htpasswd login) and Xandikos (no login).
#include "DavServer.h"
#include "TestBook.h"
#include "backup/Backup.h"
#include "store/PersonRecord.h"
#include "store/PersonStore.h"
#include "store/RecordBuilder.h"
#include "sync/CardDavClient.h"
#include "sync/CardSync.h"
#include "sync/SyncState.h"
#include "text/Cp949.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace vexal::sync;
using vexal::store::Field;
using vexal::store::PersonRecord;
using vexal::testing::DavServer;
using vexal::testing::programOf;
using vexal::testing::ServerKind;

namespace {

void ensureApplication()
{
    static int argc = 1;
    static char name[] = "test_sync";
    static char *argv[] = {name, nullptr};
    if (!QCoreApplication::instance())
        new QCoreApplication(argc, argv);
}

class SyncServer : public ::testing::TestWithParam<ServerKind> {
protected:
    void SetUp() override
    {
        ensureApplication();
        m_client = std::make_unique<CardDavClient>(QStringLiteral("alice"), QStringLiteral("secret"), 10000);
        m_server = std::make_unique<DavServer>(GetParam(), m_dir.filePath(QStringLiteral("server")));
        if (!m_server->installed())
            GTEST_SKIP() << programOf(GetParam())
                         << " is not installed (scripts/install-deps.sh installs it); "
                         << "the sync tests against it are skipped";
        ASSERT_TRUE(m_server->start()) << "the server did not start: " << m_server->output().toStdString();
    }

    // A book in a folder of its own ("a", "b"): the DBZ file, its state file, its BackUp.
    QString bookPath(const char *who)
    {
        const QString folder = m_dir.filePath(QLatin1String(who));
        QDir().mkpath(folder);
        return folder + QStringLiteral("/VEXAL.DBZ");
    }

    SyncReport sync(const QString &book, const QString &password = QStringLiteral("secret"),
                    std::function<void(const QString &)> progress = {}, std::function<bool()> cancelled = {})
    {
        vexal::store::PersonStore store(book);
        SyncOptions options;
        options.url = m_server->root(); // found from the server's root every time
        options.book = m_chosenBook;
        options.user = QStringLiteral("alice");
        options.password = password;
        options.workFolder = QFileInfo(book).absolutePath();
        options.timeoutMs = 10000;
        options.batchSize = 7; // several multigets even for a few people
        options.progress = std::move(progress);
        options.cancelled = std::move(cancelled);
        return syncAddressBook(store, options, vexal::testing::fixedTime());
    }

    static QStringList names(const QString &book)
    {
        QStringList list;
        for (const PersonRecord &r : vexal::testing::recordsIn(vexal::testing::readFile(book)))
            list << vexal::store::fieldText(r, Field::Name);
        list.sort();
        return list;
    }

    static QString field(const QString &book, const QString &name, Field f)
    {
        for (const PersonRecord &r : vexal::testing::recordsIn(vexal::testing::readFile(book))) {
            if (vexal::store::fieldText(r, Field::Name) == name)
                return vexal::store::fieldText(r, f);
        }
        return QStringLiteral("(missing)");
    }

    // Changes fields of one person as the edit dialog would (the stamp given), or removes it.
    static void edit(const QString &book, const QString &name,
                     std::initializer_list<std::pair<Field, QString>> values, bool remove = false)
    {
        std::vector<PersonRecord> records = vexal::testing::recordsIn(vexal::testing::readFile(book));
        QByteArray out;
        for (PersonRecord &r : records) {
            if (vexal::store::fieldText(r, Field::Name) == name) {
                if (remove)
                    continue;
                for (const auto &[f, v] : values)
                    vexal::store::setPlainField(r, f, vexal::text::toCp949(v));
            }
            out += vexal::testing::bytesOf(r);
        }
        ASSERT_TRUE(vexal::testing::writeFile(book, out));
    }

    // Book a of `people` synced up, then b synced down from it.
    void syncBoth(const QString &a, const QString &b, const QStringList &people)
    {
        ASSERT_TRUE(vexal::testing::writeFile(a, vexal::testing::bookOf(people)));
        ASSERT_EQ(sync(a).end, SyncEnd::Done);
        ASSERT_EQ(sync(b).end, SyncEnd::Done);
    }

    // The server's card a person of `book` is tied to.
    QUrl cardOf(const QString &book, const QString &name) const
    {
        SyncState state;
        EXPECT_TRUE(state.load(syncStatePath(book)));
        QUrl url = m_server->book();
        url.setPath(state.byName.value(vexal::text::toCp949(name)).path);
        return url;
    }

    // What a phone does: a new card, or a card fetched, changed and put back over its ETag.
    void putCard(const QString &file, const QString &card)
    {
        QUrl url = m_server->book();
        url.setPath(url.path() + file);
        ASSERT_TRUE(
            m_client
                ->send("PUT", url, card.toUtf8(), {{"Content-Type", "text/vcard"}, {"If-None-Match", "*"}})
                .ok());
    }
    void editCard(const QUrl &url, const std::function<QByteArray(QByteArray)> &change)
    {
        const DavResponse got = m_client->send("GET", url);
        ASSERT_TRUE(got.ok()) << url.toDisplayString().toStdString();
        QList<QPair<QByteArray, QByteArray>> headers{{"Content-Type", "text/vcard"}};
        if (!got.etag.isEmpty())
            headers << qMakePair(QByteArray("If-Match"), got.etag);
        ASSERT_TRUE(m_client->send("PUT", url, change(got.body), headers).ok());
    }
    QString cardText(const QUrl &url) { return QString::fromUtf8(m_client->send("GET", url).body); }

    // The cards an address book holds.
    int countCards(const QUrl &book)
    {
        int count = 0;
        const DavResponse r = m_client->propfind(book, 1, "<d:getetag/>");
        for (const DavEntry &e : parseMultistatus(r.body, book).entries)
            count += e.path.endsWith(QLatin1String(".vcf")) ? 1 : 0;
        return count;
    }
    // Makes a collection beside the address book (extended MKCOL): an address book or a calendar.
    QUrl makeCollection(const QString &name, bool addressBook)
    {
        QUrl url = m_server->book().resolved(QUrl(QStringLiteral("../%1/").arg(name)));
        const QByteArray type = addressBook ? "<c:addressbook/>" : "<k:calendar/>";
        const QByteArray body =
            "<?xml version=\"1.0\" encoding=\"utf-8\"?><d:mkcol xmlns:d=\"DAV:\" "
            "xmlns:c=\"urn:ietf:params:xml:ns:carddav\" xmlns:k=\"urn:ietf:params:xml:ns:caldav\">"
            "<d:set><d:prop><d:resourcetype>"
            "<d:collection/>"
            + type + "</d:resourcetype><d:displayname>" + name.toUtf8()
            + "</d:displayname></d:prop></d:set></d:mkcol>";
        const DavResponse r = m_client->send("MKCOL", url, body, {{"Content-Type", "application/xml"}});
        EXPECT_TRUE(r.ok()) << r.status << " " << r.body.constData();
        return url;
    }

    QTemporaryDir m_dir;
    std::unique_ptr<DavServer> m_server;
    QString m_chosenBook;                    // --book
    std::unique_ptr<CardDavClient> m_client; // made once the application is
};

// A small server of Python's own for what the CardDAV servers do not do: "tls" answers every
// request with an empty multistatus over HTTPS with the given certificate, "redirect" sends
// every request on to the given address, "big" and "bigstream" answer with a multistatus of the
// given size, with its length said beforehand or not.
const char kHelperServer[] = R"(
import http.server, ssl, sys
mode, port = sys.argv[1], int(sys.argv[2])
class Handler(http.server.BaseHTTPRequestHandler):
    def answer(self):
        length = int(self.headers.get('Content-Length') or 0)
        if length:
            self.rfile.read(length)
        if mode == 'redirect':
            self.send_response(301)
            self.send_header('Location', sys.argv[3])
            self.send_header('Content-Length', '0')
            self.end_headers()
            return
        body = b'<?xml version="1.0"?><d:multistatus xmlns:d="DAV:"/>'
        if mode in ('big', 'bigstream'):
            size = int(sys.argv[3])
            self.send_response(207)
            if mode == 'big':
                self.send_header('Content-Length', str(size))
            self.end_headers()
            piece = b' ' * 65536
            try:
                while size > 0:
                    self.wfile.write(piece[:size])
                    size -= len(piece)
            except OSError:
                pass  # the client stopped reading
            return
        self.send_response(207)
        self.send_header('Content-Length', str(len(body)))
        self.end_headers()
        self.wfile.write(body)
    do_GET = do_PROPFIND = do_REPORT = do_PUT = do_DELETE = answer
    def log_message(self, *args):
        pass
server = http.server.HTTPServer(('127.0.0.1', port), Handler)
if mode == 'tls':
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(sys.argv[3], sys.argv[4])
    server.socket = context.wrap_socket(server.socket, server_side=True)
print('listening', flush=True)
server.serve_forever()
)";

// A proxy of Python's own in front of the CardDAV server: it passes every request on, except
// that it spoils the answers of one kind as the file `mode` says ("KIND HOW", read at each
// request). KIND is "multiget" (the cards asked for) or "listing" (the sync-collection report
// and the PROPFIND of the members); HOW is "cut" (the whole length said, half the body sent,
// the connection closed), "truncate" (no length said, half the body, closed), "html" (a 207
// that is no XML) or "refuse" (501 to the report, then a 207 of plain text to the PROPFIND).
const char kSpoilingProxy[] = R"(
import http.server, http.client, sys
port, upstream, modefile = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3]
class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = 'HTTP/1.1'
    def answer(self):
        length = int(self.headers.get('Content-Length') or 0)
        body = self.rfile.read(length) if length else b''
        try:
            mode = open(modefile).read().split()
        except OSError:
            mode = []
        report = b'sync-collection' in body
        if b'addressbook-multiget' in body:
            kind = 'multiget'
        elif report or (self.command == 'PROPFIND' and b'getetag' in body):
            kind = 'listing'
        else:
            kind = ''
        how = mode[1] if len(mode) == 2 and mode[0] == kind else ''
        if how == 'refuse' and report:
            self.send_response(501)
            self.send_header('Content-Length', '0')
            self.end_headers()
            return
        if how in ('html', 'refuse'):
            data = b'<html>gateway timeout</html' if how == 'html' else b'Internal Server Error'
            self.send_response(207)
            self.send_header('Content-Type', 'text/plain')
            self.send_header('Content-Length', str(len(data)))
            self.end_headers()
            self.wfile.write(data)
            return
        connection = http.client.HTTPConnection('127.0.0.1', upstream)
        headers = {k: v for k, v in self.headers.items() if k.lower() not in ('host', 'content-length')}
        connection.request(self.command, self.path, body, headers)
        reply = connection.getresponse()
        data = reply.read()
        self.send_response(reply.status)
        for k, v in reply.getheaders():
            if k.lower() not in ('content-length', 'transfer-encoding', 'connection', 'date', 'server'):
                self.send_header(k, v)
        if how in ('cut', 'truncate'):
            if how == 'cut':
                self.send_header('Content-Length', str(len(data)))
            self.send_header('Connection', 'close')
            self.end_headers()
            self.wfile.write(data[:len(data) // 2])
            self.wfile.flush()
            self.close_connection = True
            return
        self.send_header('Content-Length', str(len(data)))
        self.end_headers()
        self.wfile.write(data)
    do_GET = do_PROPFIND = do_REPORT = do_PUT = do_DELETE = do_OPTIONS = answer
    def log_message(self, *args):
        pass
server = http.server.ThreadingHTTPServer(('127.0.0.1', port), Handler)
print('listening', flush=True)
server.serve_forever()
)";

quint16 freePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

// Runs the helper server (or another script of Python's); false (with why) when it cannot run here.
bool startHelper(QProcess &process, const QStringList &args, QString *why, const char *script = kHelperServer)
{
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    if (python.isEmpty()) {
        *why = QStringLiteral("python3 is not installed");
        return false;
    }
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(python, QStringList{QStringLiteral("-c"), QLatin1String(script)} + args);
    if (!process.waitForStarted(5000) || !process.waitForReadyRead(10000)
        || !process.readAll().contains("listening")) {
        *why = QStringLiteral("the helper server did not start: ") + QString::fromUtf8(process.readAll());
        return false;
    }
    return true;
}

SyncReport syncWith(const QUrl &url, const QString &book, const QString &user = QStringLiteral("alice"))
{
    vexal::store::PersonStore store(book);
    SyncOptions options;
    options.url = url;
    options.user = user;
    options.password = QStringLiteral("secret");
    options.workFolder = QFileInfo(book).absolutePath();
    options.timeoutMs = 10000;
    return syncAddressBook(store, options, vexal::testing::fixedTime());
}

} // namespace

const QString kOld = QStringLiteral("2020년 1월 1일 9시 0분 0초 ");
const QString kNew = QStringLiteral("2021년 6월 1일 9시 0분 0초 ");

TEST_P(SyncServer, FirstSyncsEachWayThenChangesAndRemovalsOnEachSide)
{
    const QString a = bookPath("a"), b = bookPath("b");
    ASSERT_TRUE(
        vexal::testing::writeFile(a,
                                  vexal::testing::bookOf({QStringLiteral("홍길동"), QStringLiteral("김철수"),
                                                          QStringLiteral("이영희")})));
    SyncReport r = sync(a);
    ASSERT_EQ(r.end, SyncEnd::Done) << r.error.toStdString();
    EXPECT_EQ(r.addedThere, 3);
    EXPECT_FALSE(r.bookWritten) << "nothing came down, the book is not rewritten";
    EXPECT_TRUE(QFileInfo::exists(syncStatePath(a)));

    r = sync(b); // a book not made yet
    ASSERT_EQ(r.end, SyncEnd::Done) << r.error.toStdString();
    EXPECT_EQ(r.addedHere, 3);
    EXPECT_EQ(names(b), names(a));
    EXPECT_EQ(field(b, QStringLiteral("홍길동"), Field::Date),
              field(a, QStringLiteral("홍길동"), Field::Date));

    // b: one changed, one removed, one added
    edit(b, QStringLiteral("홍길동"), {{Field::Phone, QStringLiteral("02-777-1234")}, {Field::Date, kNew}});
    edit(b, QStringLiteral("김철수"), {}, true);
    ASSERT_TRUE(vexal::testing::writeFile(
        b,
        vexal::testing::readFile(b)
            + vexal::testing::bytesOf(vexal::testing::personNamed(QStringLiteral("박")))));
    r = sync(b);
    ASSERT_EQ(r.end, SyncEnd::Done) << r.error.toStdString();
    EXPECT_EQ(r.addedThere, 1);
    EXPECT_EQ(r.changedThere, 1);
    EXPECT_EQ(r.removedThere, 1);

    r = sync(a);
    ASSERT_EQ(r.end, SyncEnd::Done) << r.error.toStdString();
    EXPECT_EQ(r.addedHere, 1);
    EXPECT_EQ(r.changedHere, 1);
    EXPECT_EQ(r.removedHere, 1);
    EXPECT_TRUE(r.bookWritten);
    EXPECT_FALSE(r.backupName.isEmpty()) << "the day's backup comes before the book changes";
    EXPECT_EQ(names(a),
              (QStringList{QStringLiteral("박"), QStringLiteral("이영희"), QStringLiteral("홍길동")}));
    EXPECT_EQ(field(a, QStringLiteral("홍길동"), Field::Phone), QStringLiteral("02-777-1234"));

    // a: a removal goes the other way; a sync with nothing to do changes nothing
    edit(a, QStringLiteral("박"), {}, true);
    ASSERT_EQ(sync(a).removedThere, 1);
    r = sync(b);
    EXPECT_EQ(r.removedHere, 1);
    EXPECT_EQ(names(b), names(a));
    const QByteArray before = vexal::testing::readFile(b);
    r = sync(b);
    ASSERT_EQ(r.end, SyncEnd::Done);
    EXPECT_EQ(r.addedHere + r.changedHere + r.removedHere + r.addedThere + r.changedThere + r.removedThere,
              0);
    EXPECT_EQ(vexal::testing::readFile(b), before);
}

TEST_P(SyncServer, AChangeOnBothSidesKeepsTheNewerAndTheOtherInBackUp)
{
    const QString a = bookPath("a"), b = bookPath("b");
    ASSERT_NO_FATAL_FAILURE(syncBoth(a, b, {QStringLiteral("홍길동")}));
    edit(a, QStringLiteral("홍길동"), {{Field::Phone, QStringLiteral("02-111-1111")}, {Field::Date, kOld}});
    edit(b, QStringLiteral("홍길동"), {{Field::Phone, QStringLiteral("02-222-2222")}, {Field::Date, kNew}});
    ASSERT_EQ(sync(a).changedThere, 1);

    SyncReport r = sync(b); // b's change is newer: it wins, a's is kept aside
    ASSERT_EQ(r.end, SyncEnd::Done) << r.error.toStdString();
    EXPECT_EQ(r.changedThere, 1);
    ASSERT_EQ(r.keptAside.size(), 1);
    const QStringList kept =
        QDir(QFileInfo(b).absolutePath() + QStringLiteral("/BackUp")).entryList({QStringLiteral("*.vcf")});
    ASSERT_EQ(kept.size(), 1);
    const QByteArray aside =
        vexal::testing::readFile(QFileInfo(b).absolutePath() + QStringLiteral("/BackUp/") + kept.first());
    EXPECT_TRUE(aside.contains("02-111-1111"));
    EXPECT_EQ(aside.count('\n'), aside.count("\r\n")) << "kept as the server wrote it, CR LF throughout";
    EXPECT_EQ(field(b, QStringLiteral("홍길동"), Field::Phone), QStringLiteral("02-222-2222"));

    // the older side gives way when it syncs next, its version kept too
    edit(a, QStringLiteral("홍길동"), {{Field::Memo, QStringLiteral("later")}, {Field::Date, kOld}});
    r = sync(a);
    ASSERT_EQ(r.end, SyncEnd::Done) << r.error.toStdString();
    EXPECT_EQ(r.changedHere, 1);
    EXPECT_EQ(r.keptAside.size(), 1);
    EXPECT_EQ(field(a, QStringLiteral("홍길동"), Field::Phone), QStringLiteral("02-222-2222"));
}

TEST_P(SyncServer, ACardTheBookCannotHoldIsStoredCloselyAndNeverUploadedUnlessEdited)
{
    const QString a = bookPath("a");
    ASSERT_EQ(sync(a).end, SyncEnd::Done);
    CardDavClient client(QStringLiteral("alice"), QStringLiteral("secret"), 10000);
    const QByteArray card =
        QStringLiteral("BEGIN:VCARD\r\nVERSION:3.0\r\nUID:phone-1\r\nFN:Ñoño\r\n"
                       "N:Ñoño;;;;\r\nTEL;TYPE=CELL:010-1234-5678\r\nNOTE:\U0001F3B5 song\r\n"
                       "PHOTO;ENCODING=b;TYPE=JPEG:AAAA\r\nEND:VCARD\r\n")
            .toUtf8();
    QUrl url = m_server->book();
    url.setPath(url.path() + QStringLiteral("phone-1.vcf"));
    ASSERT_TRUE(client.send("PUT", url, card, {{"Content-Type", "text/vcard"}, {"If-None-Match", "*"}}).ok());

    SyncReport r = sync(a);
    ASSERT_EQ(r.end, SyncEnd::Done) << r.error.toStdString();
    EXPECT_EQ(r.addedHere, 1);
    ASSERT_EQ(r.shortened.size(), 1);
    EXPECT_EQ(names(a), QStringList{QStringLiteral("Nono")});
    EXPECT_EQ(field(a, QStringLiteral("Nono"), Field::Memo), QStringLiteral(" song"));

    r = sync(a);
    EXPECT_EQ(r.changedThere, 0) << "the shortened copy is not sent back";
    const DavResponse there = client.send("GET", url);
    EXPECT_TRUE(there.body.contains("PHOTO")) << "the server's card is as it was";

    edit(a, QStringLiteral("Nono"), {{Field::Phone, QStringLiteral("02-000-0000")}, {Field::Date, kNew}});
    r = sync(a);
    EXPECT_EQ(r.changedThere, 1) << "an edited person goes up";
}

TEST_P(SyncServer, AnEditInTheBookKeepsEverythingElseTheServerCardHolds)
{
    const QString a = bookPath("a");
    ASSERT_EQ(sync(a).end, SyncEnd::Done);
    CardDavClient client(QStringLiteral("alice"), QStringLiteral("secret"), 10000);
    const QByteArray card =
        QStringLiteral("BEGIN:VCARD\r\nVERSION:3.0\r\nUID:phone-2\r\nFN:홍길동\r\nN:홍;길동;;;\r\n"
                       "ORG:뮤렌 상사;영업부\r\nTEL;TYPE=CELL:010-1111-2222\r\n"
                       "TEL;TYPE=WORK:02-333-4444\r\nitem1.EMAIL;TYPE=INTERNET:hong@example.com\r\n"
                       "item1.X-ABLabel:회사\r\nX-SOCIALPROFILE;TYPE=twitter:hong\r\n"
                       "PHOTO;ENCODING=b;TYPE=JPEG:QUFBQUFB\r\nREV:20190101T000000Z\r\nEND:VCARD\r\n")
            .toUtf8();
    QUrl url = m_server->book();
    url.setPath(url.path() + QStringLiteral("phone-2.vcf"));
    ASSERT_TRUE(client.send("PUT", url, card, {{"Content-Type", "text/vcard"}, {"If-None-Match", "*"}}).ok());
    ASSERT_EQ(sync(a).addedHere, 1);

    edit(a, QStringLiteral("홍길동"),
         {{Field::HandPhone, QStringLiteral("010-9999-8888")}, {Field::Date, kNew}});
    const SyncReport r = sync(a);
    ASSERT_EQ(r.end, SyncEnd::Done) << r.error.toStdString();
    EXPECT_EQ(r.changedThere, 1);
    const QString there = QString::fromUtf8(client.send("GET", url).body);
    EXPECT_TRUE(there.contains(QStringLiteral("010-9999-8888"))) << there.toStdString();
    EXPECT_FALSE(there.contains(QStringLiteral("010-1111-2222")));
    for (const QString &kept :
         {QStringLiteral("PHOTO"), QStringLiteral("QUFBQUFB"), QStringLiteral("ORG:뮤렌 상사;영업부"),
          QStringLiteral("02-333-4444"), QStringLiteral("item1.EMAIL"), QStringLiteral("hong@example.com"),
          QStringLiteral("item1.X-ABLabel:회사"), QStringLiteral("X-SOCIALPROFILE"),
          QStringLiteral("UID:phone-2")})
        EXPECT_TRUE(there.contains(kept, Qt::CaseInsensitive))
            << kept.toStdString() << " is gone from the card:\n"
            << there.toStdString();
    EXPECT_FALSE(there.contains(QStringLiteral("REV:2019"))) << "REV moves on";

    // and the next sync finds both sides in step
    const SyncReport again = sync(a);
    EXPECT_EQ(again.addedHere + again.changedHere + again.removedHere + again.changedThere, 0);
}

// A login in the address is used for the sync and stored nowhere.
TEST_P(SyncServer, ALoginInTheAddressIsUsedAndNotStored)
{
    if (GetParam() != ServerKind::Radicale)
        GTEST_SKIP() << "Xandikos has no login of its own";
    const QString a = bookPath("a");
    ASSERT_TRUE(vexal::testing::writeFile(a, vexal::testing::bookOf({QStringLiteral("홍길동")})));
    vexal::store::PersonStore store(a);
    SyncOptions options;
    QUrl url = m_server->root();
    url.setUserName(QStringLiteral("alice"));
    url.setPassword(QStringLiteral("se cret%"));
    ASSERT_TRUE(
        vexal::testing::writeFile(m_dir.filePath(QStringLiteral("server/users")), "alice:se cret%\n"));
    options.url = url;
    options.workFolder = QFileInfo(a).absolutePath();
    options.timeoutMs = 10000;
    const SyncReport r = syncAddressBook(store, options, vexal::testing::fixedTime());
    ASSERT_EQ(r.end, SyncEnd::Done) << r.error.toStdString();
    EXPECT_EQ(r.addedThere, 1);
    EXPECT_TRUE(r.addressBook.userInfo().isEmpty()) << r.addressBook.toString().toStdString();
    const QByteArray state = vexal::testing::readFile(syncStatePath(a));
    ASSERT_FALSE(state.isEmpty());
    for (const QByteArray &secret : {QByteArray("se cret"), QByteArray("se%20cret"), QByteArray("alice@")})
        EXPECT_FALSE(state.contains(secret)) << secret.constData() << " in\n" << state.constData();
}

TEST_P(SyncServer, AWrongPasswordIsSaidPlainlyAndChangesNothing)
{
    if (GetParam() != ServerKind::Radicale)
        GTEST_SKIP() << "Xandikos has no login of its own";
    const QString a = bookPath("a");
    const QByteArray book = vexal::testing::bookOf({QStringLiteral("홍길동")});
    ASSERT_TRUE(vexal::testing::writeFile(a, book));
    const SyncReport r = sync(a, QStringLiteral("wrong"));
    EXPECT_EQ(r.end, SyncEnd::Failed);
    EXPECT_TRUE(r.error.contains(QStringLiteral("사용자 이름이나 암호"))) << r.error.toStdString();
    EXPECT_EQ(vexal::testing::readFile(a), book);
    EXPECT_FALSE(QFileInfo::exists(syncStatePath(a)));
}

TEST_P(SyncServer, AServerStoppedHalfWayLeavesTheBookAsItWas)
{
    const QString a = bookPath("a"), b = bookPath("b");
    ASSERT_TRUE(vexal::testing::writeFile(b, vexal::testing::numberedBook(40)));
    ASSERT_EQ(sync(b).end, SyncEnd::Done);
    ASSERT_TRUE(vexal::testing::writeFile(
        a, vexal::testing::bookOf({QStringLiteral("홍길동"), QStringLiteral("김철수")})));
    const QByteArray before = vexal::testing::readFile(a);

    bool stopped = false;
    const SyncReport r = sync(a, QStringLiteral("secret"), [&](const QString &what) {
        if (!stopped && what.startsWith(QStringLiteral("카드 받는 중: 8"))) {
            m_server->stop();
            stopped = true;
        }
    });
    ASSERT_TRUE(stopped);
    EXPECT_EQ(r.end, SyncEnd::Failed);
    EXPECT_FALSE(r.error.isEmpty());
    EXPECT_EQ(vexal::testing::readFile(a), before) << "the book is as it was";

    ASSERT_TRUE(m_server->start());
    const SyncReport again = sync(a);
    ASSERT_EQ(again.end, SyncEnd::Done) << again.error.toStdString();
    EXPECT_EQ(names(a).size(), 42);
}

// An answer that is not a whole, well-formed answer of the kind asked for fails the sync: the
// book stays as it was, nobody is removed for a listing that did not mention them, and the
// report says what the server did. The cards changed on the server since the last sync (their
// ETags in the state made stale here) are fetched again, and the listing read whole.
TEST_P(SyncServer, ABrokenAnswerOfTheServerChangesNothingAndSaysSo)
{
    const QString a = bookPath("a");
    ASSERT_TRUE(vexal::testing::writeFile(
        a,
        vexal::testing::bookOf({QStringLiteral("홍길동"), QStringLiteral("김철수"), QStringLiteral("이영희"),
                                QStringLiteral("박민수"), QStringLiteral("최지우")})));
    ASSERT_EQ(sync(a).end, SyncEnd::Done);
    const QByteArray before = vexal::testing::readFile(a);
    const QByteArray state = vexal::testing::readFile(syncStatePath(a));
    // Every card seen as changed there, and no token: the whole listing and every card again.
    QByteArray stale;
    for (const QByteArray &line : state.split('\n')) {
        QList<QByteArray> parts = line.split('\t');
        if (parts.value(0) == "card" && parts.size() == 7)
            parts[2] = "stale";
        else if (parts.value(0) == "token")
            parts = {"token", ""};
        stale += parts.join('\t') + '\n';
    }
    stale.chop(1);

    const QString modeFile = m_dir.filePath(QStringLiteral("mode"));
    const quint16 port = freePort();
    QProcess proxy;
    QString why;
    if (!startHelper(proxy, {QString::number(port), QString::number(m_server->root().port()), modeFile}, &why,
                     kSpoilingProxy))
        GTEST_SKIP() << why.toStdString();
    const QUrl through(QStringLiteral("http://127.0.0.1:%1/").arg(port));

    const struct {
        const char *mode;
        QString said;
    } cases[] = {
        // cut short under its length: said as such, or (a compressed answer) as what it holds
        {"multiget cut", QStringLiteral("서버의 답")},
        {"multiget truncate", QStringLiteral("카드 받기: 서버의 답(207)을 읽을 수 없습니다")},
        {"multiget html", QStringLiteral("카드 받기: 서버의 답(207)을 읽을 수 없습니다")},
        {"listing cut", QStringLiteral("서버의 답")},
        {"listing truncate", QStringLiteral("주소록 목록 읽기: 서버의 답(207)을 읽을 수 없습니다")},
        {"listing html", QStringLiteral("주소록 목록 읽기: 서버의 답(207)을 읽을 수 없습니다")},
        {"listing refuse", QStringLiteral("주소록 목록 읽기: 서버의 답(207)을 읽을 수 없습니다")},
    };
    for (const auto &[mode, said] : cases) {
        ASSERT_TRUE(vexal::testing::writeFile(syncStatePath(a), stale));
        ASSERT_TRUE(vexal::testing::writeFile(modeFile, mode));
        const SyncReport r = syncWith(through, a);
        EXPECT_EQ(r.end, SyncEnd::Failed) << mode << ": " << r.removedHere << " removed";
        EXPECT_FALSE(r.bookWritten) << mode;
        EXPECT_TRUE(r.error.contains(said)) << mode << ": " << r.error.toStdString();
        EXPECT_EQ(vexal::testing::readFile(a), before) << mode << ": the book is as it was";
        EXPECT_EQ(vexal::testing::readFile(syncStatePath(a)), stale) << mode << ": and its ties";
    }
    ASSERT_TRUE(vexal::testing::writeFile(modeFile, "none"));
    const SyncReport again = syncWith(through, a);
    ASSERT_EQ(again.end, SyncEnd::Done) << again.error.toStdString();
    EXPECT_EQ(names(a).size(), 5);
    proxy.kill();
    proxy.waitForFinished();
}

TEST(SyncConnection, ACertificateThatCannotBeTrustedStopsTheSyncAndSaysSo)
{
    ensureApplication();
    QTemporaryDir dir;
    const QString key = dir.filePath(QStringLiteral("key.pem")),
                  cert = dir.filePath(QStringLiteral("cert.pem"));
    if (QStandardPaths::findExecutable(QStringLiteral("openssl")).isEmpty())
        GTEST_SKIP() << "openssl is not installed to make a certificate";
    QProcess openssl;
    openssl.start(QStringLiteral("openssl"),
                  {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                   QStringLiteral("rsa:2048"), QStringLiteral("-nodes"), QStringLiteral("-days"),
                   QStringLiteral("2"), QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1"),
                   QStringLiteral("-keyout"), key, QStringLiteral("-out"), cert});
    ASSERT_TRUE(openssl.waitForFinished(60000) && openssl.exitCode() == 0)
        << openssl.readAllStandardError().toStdString();
    const quint16 port = freePort();
    QProcess server;
    QString why;
    if (!startHelper(server, {QStringLiteral("tls"), QString::number(port), cert, key}, &why))
        GTEST_SKIP() << why.toStdString();

    const QString book = dir.filePath(QStringLiteral("VEXAL.DBZ"));
    const QByteArray before = vexal::testing::bookOf({QStringLiteral("홍길동")});
    ASSERT_TRUE(vexal::testing::writeFile(book, before));
    const SyncReport r = syncWith(QUrl(QStringLiteral("https://127.0.0.1:%1/").arg(port)), book);
    server.kill();
    server.waitForFinished();
    EXPECT_EQ(r.end, SyncEnd::Failed);
    EXPECT_TRUE(r.error.contains(QStringLiteral("127.0.0.1 서버의 인증서를 믿을 수 없습니다")))
        << r.error.toStdString();
    EXPECT_EQ(vexal::testing::readFile(book), before);
    EXPECT_FALSE(QFileInfo::exists(syncStatePath(book)));
}

TEST(SyncConnection, ARedirectToAnotherServerIsNotFollowed)
{
    ensureApplication();
    QTemporaryDir dir;
    const quint16 port = freePort();
    const struct {
        const char *what;
        QString target;
    } cases[] = {
        {"another port", QStringLiteral("http://127.0.0.1:%1/alice/").arg(freePort())},
        {"another host", QStringLiteral("http://localhost:%1/alice/").arg(port)},
        {"another scheme", QStringLiteral("https://127.0.0.1:%1/alice/").arg(port)},
    };
    for (const auto &c : cases) {
        QProcess server;
        QString why;
        if (!startHelper(server, {QStringLiteral("redirect"), QString::number(port), c.target}, &why))
            GTEST_SKIP() << why.toStdString();
        CardDavClient client(QStringLiteral("alice"), QStringLiteral("secret"), 10000);
        const DavResponse r = client.send("PROPFIND", QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(port)));
        EXPECT_FALSE(r.answered()) << c.what;
        EXPECT_TRUE(r.error.contains(QStringLiteral("다른 서버"))) << c.what << ": " << r.error.toStdString();

        const QString book = dir.filePath(QStringLiteral("VEXAL.DBZ"));
        const SyncReport sync = syncWith(QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(port)), book);
        EXPECT_EQ(sync.end, SyncEnd::Failed) << c.what;
        EXPECT_TRUE(sync.error.contains(QStringLiteral("따라가지 않았습니다")))
            << c.what << ": " << sync.error.toStdString();
        EXPECT_FALSE(QFileInfo::exists(book));
        server.kill();
        server.waitForFinished();
    }
}

TEST(SyncConnection, AnAnswerLargerThanAllowedIsCutOffAndSaidSo)
{
    ensureApplication();
    for (const char *mode : {"big", "bigstream"}) {
        const quint16 port = freePort();
        QProcess server;
        QString why;
        if (!startHelper(server, {QLatin1String(mode), QString::number(port), QString::number(3 << 20)},
                         &why))
            GTEST_SKIP() << why.toStdString();
        CardDavClient client(QStringLiteral("alice"), QStringLiteral("secret"), 20000);
        client.setMostReplyBytes(1 << 20);
        const DavResponse r = client.send("PROPFIND", QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(port)));
        EXPECT_FALSE(r.answered()) << mode;
        EXPECT_TRUE(r.error.contains(QStringLiteral("답이 너무 큽니다 (1 MiB까지 받습니다)")))
            << mode << ": " << r.error.toStdString();
        EXPECT_TRUE(r.body.isEmpty()) << mode;
        server.kill();
        server.waitForFinished();
    }
}

// The day's second sync that changes the book replaces the day's backup; a backup whose line
// in the list was lost meanwhile gets it back, as the backup command gives it.
TEST_P(SyncServer, TheDaysBackupReplacedByASyncIsListed)
{
    const QString a = bookPath("a"), b = bookPath("b");
    ASSERT_TRUE(vexal::testing::writeFile(a, vexal::testing::bookOf({QStringLiteral("홍길동")})));
    ASSERT_TRUE(vexal::testing::writeFile(b, vexal::testing::bookOf({QStringLiteral("김철수")})));
    ASSERT_EQ(sync(a).end, SyncEnd::Done);
    SyncReport r = sync(b); // takes 홍길동: the day's backup is made
    ASSERT_EQ(r.end, SyncEnd::Done) << r.error.toStdString();
    ASSERT_FALSE(r.backupName.isEmpty());
    const QString folder = QFileInfo(b).absolutePath();
    ASSERT_TRUE(QFile::remove(QDir(folder).filePath(vexal::backup::kBackupListName)));

    edit(a, QStringLiteral("홍길동"), {{Field::Phone, QStringLiteral("02-777-1234")}, {Field::Date, kNew}});
    ASSERT_EQ(sync(a).end, SyncEnd::Done);
    r = sync(b); // takes the change: the day's backup is made again, over the first
    ASSERT_EQ(r.end, SyncEnd::Done) << r.error.toStdString();
    EXPECT_EQ(r.changedHere, 1);
    EXPECT_TRUE(r.problems.isEmpty()) << r.problems.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(vexal::backup::readBackupList(folder), QStringList{r.backupName});
}

TEST_P(SyncServer, ACancelBeforeTheBookIsWrittenLeavesItAsItWas)
{
    const QString a = bookPath("a"), b = bookPath("b");
    ASSERT_TRUE(vexal::testing::writeFile(
        a, vexal::testing::bookOf({QStringLiteral("홍길동"), QStringLiteral("김철수")})));
    ASSERT_EQ(sync(a).end, SyncEnd::Done);
    ASSERT_EQ(sync(b).end, SyncEnd::Done);
    edit(a, QStringLiteral("홍길동"), {{Field::Phone, QStringLiteral("02-777-1234")}, {Field::Date, kNew}});
    edit(a, QStringLiteral("김철수"), {}, true);
    ASSERT_EQ(sync(a).end, SyncEnd::Done);
    // b has a change of its own to send, and two to take from the server
    ASSERT_TRUE(vexal::testing::writeFile(
        b,
        vexal::testing::readFile(b)
            + vexal::testing::bytesOf(vexal::testing::personNamed(QStringLiteral("박")))));
    const QByteArray before = vexal::testing::readFile(b);
    const QByteArray stateBefore = vexal::testing::readFile(syncStatePath(b));

    // The steps as the progress window shows them: fetching, sending, writing.
    const QString writing = QStringLiteral("주소록 파일을 쓰는 중");
    for (const QString &step : {QStringLiteral("카드 받는 중"), QStringLiteral("보내는 중"), writing}) {
        bool cancel = false;
        const SyncReport r = sync(
            b, QStringLiteral("secret"),
            [&](const QString &what) { cancel = cancel || what.startsWith(step); }, [&] { return cancel; });
        if (step == writing) {
            // the last step cannot be cancelled: the book is written whole or not at all
            EXPECT_EQ(r.end, SyncEnd::Done) << r.error.toStdString();
            break;
        }
        const std::string what = step.toStdString();
        EXPECT_TRUE(cancel) << what;
        EXPECT_EQ(r.end, SyncEnd::Cancelled) << what << ": " << r.error.toStdString();
        EXPECT_FALSE(r.bookWritten) << what;
        EXPECT_EQ(vexal::testing::readFile(b), before) << what << ": the book is as it was";
        EXPECT_EQ(vexal::testing::readFile(syncStatePath(b)), stateBefore) << what;
    }
    EXPECT_EQ(names(b), (QStringList{QStringLiteral("박"), QStringLiteral("홍길동")}));
    EXPECT_EQ(field(b, QStringLiteral("홍길동"), Field::Phone), QStringLiteral("02-777-1234"));
    const SyncReport r = sync(a);
    ASSERT_EQ(r.end, SyncEnd::Done) << r.error.toStdString();
    EXPECT_EQ(names(a), names(b));
}

// A person renamed in the book stays tied to the card: FN and N change, the rest of the card
// stays; a name the book numbered goes up only when the user renames the person.
TEST_P(SyncServer, ARenameInTheBookRenamesTheServersOwnCard)
{
    const QString a = bookPath("a"), b = bookPath("b");
    ASSERT_EQ(sync(a).end, SyncEnd::Done);
    putCard(QStringLiteral("phone-9.vcf"),
            QStringLiteral("BEGIN:VCARD\r\nVERSION:3.0\r\nUID:phone-9\r\nFN:박지훈\r\nN:박;지훈;;;\r\n"
                           "ORG:뮤렌 상사\r\nTEL;TYPE=CELL:010-1234-5678\r\nTEL;TYPE=WORK:02-333-4444\r\n"
                           "PHOTO;ENCODING=b;TYPE=JPEG:QUFBQUFB\r\nEND:VCARD\r\n"));
    for (const char *uid : {"k1", "k2"})
        putCard(QStringLiteral("%1.vcf").arg(QLatin1String(uid)),
                QStringLiteral("BEGIN:VCARD\r\nVERSION:3.0\r\nUID:%1\r\nFN:김민준\r\nN:김;민준;;;\r\n"
                               "TEL;TYPE=CELL:010-0000-%1\r\nEND:VCARD\r\n")
                    .arg(QLatin1String(uid)));
    ASSERT_EQ(sync(a).addedHere, 3);
    ASSERT_EQ(
        names(a),
        (QStringList{QStringLiteral("김민준"), QStringLiteral("김민준 (2)"), QStringLiteral("박지훈")}));
    const QUrl park = cardOf(a, QStringLiteral("박지훈")), second = cardOf(a, QStringLiteral("김민준 (2)"));

    edit(a, QStringLiteral("박지훈"), {{Field::Name, QStringLiteral("박지훈님")}, {Field::Date, kNew}});
    for (int round = 1; round <= 2; ++round) // the numbered name stays off the card, edit after edit
        edit(a, QStringLiteral("김민준 (2)"),
             {{Field::Memo, QStringLiteral("메모 %1").arg(round)}, {Field::Date, kNew}});
    SyncReport r = sync(a);
    ASSERT_EQ(r.end, SyncEnd::Done) << r.error.toStdString();
    EXPECT_EQ(r.changedThere, 2);
    EXPECT_EQ(r.addedThere + r.removedThere, 0);
    EXPECT_EQ(r.renamed, QStringList{QStringLiteral("박지훈 -> 박지훈님")});
    const QString renamed = cardText(park);
    for (const QString &kept :
         {QStringLiteral("FN:박지훈님"), QStringLiteral("UID:phone-9"), QStringLiteral("ORG:뮤렌 상사"),
          QStringLiteral("02-333-4444"), QStringLiteral("QUFBQUFB")})
        EXPECT_TRUE(renamed.contains(kept)) << kept.toStdString() << " is not in:\n" << renamed.toStdString();
    edit(a, QStringLiteral("김민준 (2)"), {{Field::Memo, QStringLiteral("메모 3")}, {Field::Date, kNew}});
    r = sync(a);
    EXPECT_EQ(r.changedThere, 1);
    QString numbered = cardText(second);
    EXPECT_TRUE(numbered.contains(QStringLiteral("메모 3"))
                && numbered.contains(QStringLiteral("FN:김민준\r\n"))
                && !numbered.contains(QStringLiteral("(2)")))
        << numbered.toStdString();

    edit(a, QStringLiteral("김민준 (2)"), {{Field::Name, QStringLiteral("김민준B")}, {Field::Date, kNew}});
    r = sync(a);
    EXPECT_EQ(r.changedThere, 1);
    EXPECT_TRUE(cardText(second).contains(QStringLiteral("FN:김민준B"))) << "the user's own name goes up";

    ASSERT_EQ(sync(b).end, SyncEnd::Done);
    EXPECT_EQ(names(b),
              (QStringList{QStringLiteral("김민준"), QStringLiteral("김민준B"), QStringLiteral("박지훈님")}));
}

// Renamed in the book and changed on the phone: one person on both sides, the older change kept
// aside; the book's stamp is the time the phone's change came in.
TEST_P(SyncServer, ARenameHereAndAChangeThereLeaveOnePerson)
{
    const QString a = bookPath("a"), b = bookPath("b");
    ASSERT_TRUE(vexal::testing::writeFile(a, vexal::testing::bookOf({QStringLiteral("송다은")})));
    edit(a, QStringLiteral("송다은"), {{Field::HandPhone, QStringLiteral("010-5555-6666")}});
    ASSERT_EQ(sync(a).end, SyncEnd::Done);
    const QUrl card = cardOf(a, QStringLiteral("송다은"));
    edit(a, QStringLiteral("송다은"), {{Field::Name, QStringLiteral("송다은씨")}, {Field::Date, kOld}});
    editCard(card, [](QByteArray vcard) {
        vcard.replace("END:VCARD", "EMAIL:daeun@example.com\r\nEND:VCARD");
        const qsizetype rev = vcard.indexOf("REV:");
        return vcard.replace(rev, vcard.indexOf('\n', rev) - rev, "REV:20300101T000000Z\r");
    });

    const SyncReport r = sync(a);
    ASSERT_EQ(r.end, SyncEnd::Done) << r.error.toStdString();
    EXPECT_EQ(r.keptAside.size(), 1);
    EXPECT_EQ(names(a), QStringList{QStringLiteral("송다은")});
    EXPECT_EQ(field(a, QStringLiteral("송다은"), Field::Email), QStringLiteral("daeun@example.com"));
    EXPECT_EQ(field(a, QStringLiteral("송다은"), Field::Date),
              vexal::store::dateStamp(vexal::testing::fixedTime()));
    ASSERT_EQ(sync(b).end, SyncEnd::Done);
    EXPECT_EQ(names(b), names(a));
    const SyncReport again = sync(a);
    EXPECT_EQ(again.addedThere + again.changedThere + again.removedThere + again.changedHere, 0);
}

// The add dialog's untouched sex and car never go up as if chosen; a sex chosen does.
TEST_P(SyncServer, TheAddDialogsDefaultsStayOffTheCard)
{
    const QString a = bookPath("a"), b = bookPath("b");
    ASSERT_TRUE(vexal::testing::writeFile(a, vexal::testing::bookOf({QStringLiteral("홍길동")})));
    ASSERT_EQ(sync(a).addedThere, 1);
    const QUrl card = cardOf(a, QStringLiteral("홍길동"));
    const auto says = [&](const char *what) { return cardText(card).contains(QLatin1String(what)); };
    EXPECT_FALSE(says("GENDER") || says("X-VEXAL-CARS") || says("X-VEXAL-ZUMIN"))
        << cardText(card).toStdString();

    edit(a, QStringLiteral("홍길동"), {{Field::Memo, QStringLiteral("메모")}, {Field::Date, kNew}});
    ASSERT_EQ(sync(a).changedThere, 1);
    EXPECT_FALSE(says("GENDER") || says("X-VEXAL-CARS")) << cardText(card).toStdString();
    edit(a, QStringLiteral("홍길동"), {{Field::Sex, QStringLiteral("여자")}, {Field::Date, kNew}});
    ASSERT_EQ(sync(a).changedThere, 1);
    EXPECT_TRUE(says("GENDER:F")) << cardText(card).toStdString();
    ASSERT_EQ(sync(b).end, SyncEnd::Done);
    EXPECT_EQ(field(b, QStringLiteral("홍길동"), Field::Sex), QStringLiteral("여자"));
}

// A tied name the book holds twice is not taken for a removal: the card stays.
TEST_P(SyncServer, ATiedNameHeldTwiceKeepsItsCard)
{
    const QString a = bookPath("a");
    ASSERT_TRUE(vexal::testing::writeFile(a, vexal::testing::bookOf({QStringLiteral("홍길동")})));
    ASSERT_EQ(sync(a).end, SyncEnd::Done);
    const QUrl card = cardOf(a, QStringLiteral("홍길동"));
    ASSERT_TRUE(vexal::testing::writeFile(
        a,
        vexal::testing::readFile(a)
            + vexal::testing::bytesOf(vexal::testing::personNamed(QStringLiteral("홍길동")))));
    const SyncReport r = sync(a);
    ASSERT_EQ(r.end, SyncEnd::Done) << r.error.toStdString();
    EXPECT_EQ(r.removedThere, 0);
    EXPECT_TRUE(m_client->send("GET", card).ok()) << "the card is still there";
    EXPECT_EQ(names(a).size(), 2);
}

// The book's rewrite leaves out only the records the sync decided on: a person changed in the
// book after the server was read keeps the change.
TEST_P(SyncServer, APersonChangedWhileTheSyncRunsKeepsTheChange)
{
    const QString a = bookPath("a"), b = bookPath("b");
    ASSERT_NO_FATAL_FAILURE(syncBoth(a, b, {QStringLiteral("홍길동")}));
    edit(a, QStringLiteral("홍길동"), {{Field::Phone, QStringLiteral("02-777-1234")}, {Field::Date, kNew}});
    ASSERT_EQ(sync(a).changedThere, 1);

    bool changed = false;
    const SyncReport r = sync(b, QStringLiteral("secret"), [&](const QString &what) {
        if (!changed && what == QStringLiteral("주소록 파일을 쓰는 중")) {
            edit(b, QStringLiteral("홍길동"), {{Field::Memo, QStringLiteral("그사이 고침")}});
            changed = true;
        }
    });
    ASSERT_TRUE(changed);
    ASSERT_EQ(r.end, SyncEnd::Done) << r.error.toStdString();
    QStringList memos;
    for (const PersonRecord &p : vexal::testing::recordsIn(vexal::testing::readFile(b)))
        memos << vexal::store::fieldText(p, Field::Memo);
    EXPECT_TRUE(memos.contains(QStringLiteral("그사이 고침"))) << "the change made meanwhile survives";
    EXPECT_EQ(names(b).size(), 2) << "the server's change comes in beside it";
}

// An address that is not an address book of the user's stops the sync with the server's
// answer; discovery never goes on from it to the user's own book.
TEST_P(SyncServer, AWrongOrForbiddenAddressIsAnErrorNeverAnotherBook)
{
    const QString a = bookPath("a");
    const QByteArray before = vexal::testing::bookOf({QStringLiteral("홍길동")});
    const QUrl notABook = makeCollection(QStringLiteral("calendar"), false);
    QString typo = m_server->book().toString();
    typo.replace(QStringLiteral("contacts/"), QStringLiteral("contatcs/"));
    struct Case {
        const char *what;
        QUrl url;
        QString said;
    };
    std::vector<Case> cases{
        {"a typo", QUrl(typo), QStringLiteral("(404)")},
        {"a collection that is not an address book", notABook, QStringLiteral("주소록이 아닙니다")}};
    if (GetParam() == ServerKind::Radicale)
        cases.push_back({"another user's address book",
                         m_server->root().resolved(QUrl(QStringLiteral("/bob/contacts/"))),
                         QStringLiteral("(403)")});
    for (const Case &c : cases) {
        ASSERT_TRUE(vexal::testing::writeFile(a, before));
        const SyncReport r = syncWith(c.url, a);
        EXPECT_EQ(r.end, SyncEnd::Failed) << c.what;
        EXPECT_TRUE(r.error.contains(c.said)) << c.what << ": " << r.error.toStdString();
        EXPECT_EQ(vexal::testing::readFile(a), before) << c.what;
        EXPECT_FALSE(QFileInfo::exists(syncStatePath(a))) << c.what;
        EXPECT_EQ(countCards(m_server->book()), 0) << c.what << ": the user's own book is untouched";
    }
    // The user's principal is a starting point: it names the home of the address books.
    const QString principal =
        QLatin1Char('/') + m_server->book().path().section(QLatin1Char('/'), 1, 1) + QLatin1Char('/');
    const SyncReport r = syncWith(m_server->root().resolved(QUrl(principal)), a);
    ASSERT_EQ(r.end, SyncEnd::Done) << r.error.toStdString();
    EXPECT_EQ(r.addressBook, m_server->book());
    EXPECT_EQ(countCards(m_server->book()), 1);
}

// A book paired from the server's root keeps its address book when the server gets a second;
// a book not paired yet asks, and --book picks one by its name.
TEST_P(SyncServer, APairingKeepsItsAddressBook)
{
    const QString a = bookPath("a"), b = bookPath("b");
    ASSERT_TRUE(vexal::testing::writeFile(a, vexal::testing::bookOf({QStringLiteral("홍길동")})));
    ASSERT_EQ(sync(a).end, SyncEnd::Done);
    const QUrl work = makeCollection(QStringLiteral("work"), true);
    edit(a, QStringLiteral("홍길동"), {{Field::Phone, QStringLiteral("02-777-1234")}, {Field::Date, kNew}});
    SyncReport r = sync(a);
    ASSERT_EQ(r.end, SyncEnd::Done) << r.error.toStdString();
    EXPECT_EQ(r.addressBook, m_server->book());
    EXPECT_EQ(r.changedThere, 1);

    r = sync(b);
    ASSERT_EQ(r.end, SyncEnd::ChooseBook);
    EXPECT_EQ(r.books.size(), 2);
    EXPECT_TRUE(r.error.contains(QStringLiteral("서버에 주소록이 2개 있습니다"))) << r.error.toStdString();
    m_chosenBook = QStringLiteral("work");
    r = sync(b);
    ASSERT_EQ(r.end, SyncEnd::Done) << r.error.toStdString();
    EXPECT_EQ(r.addressBook.path(), work.path());
    m_chosenBook = QStringLiteral("nowhere");
    r = sync(b);
    EXPECT_EQ(r.end, SyncEnd::Failed);
    EXPECT_TRUE(r.error.contains(QStringLiteral("\"nowhere\" 주소록이 없습니다"))) << r.error.toStdString();
    m_chosenBook.clear();
    r = sync(b);
    ASSERT_EQ(r.end, SyncEnd::Done) << r.error.toStdString();
    EXPECT_EQ(r.addressBook.path(), work.path()) << "b stays with the book it was paired with";
    EXPECT_EQ(countCards(work), 0);
    EXPECT_TRUE(names(b).isEmpty());
}

// A card the book can never take is reported at every sync the same way, whether the server
// lists only what changed since the last sync or everything, until it changes on the server.
TEST_P(SyncServer, ACardThatCanNeverComeInIsReportedAtEverySync)
{
    const QString a = bookPath("a");
    ASSERT_TRUE(vexal::testing::writeFile(a, vexal::testing::bookOf({QStringLiteral("홍길동")})));
    putCard(QStringLiteral("empty.vcf"),
            QStringLiteral("BEGIN:VCARD\r\nVERSION:3.0\r\nUID:empty\r\n"
                           "FN:\r\nNOTE:이름도 번호도 없음\r\nEND:VCARD\r\n"));
    QStringList first;
    for (int run = 1; run <= 4; ++run) {
        if (run == 3) // a run that changes the server: the next listing is a whole one
            edit(a, QStringLiteral("홍길동"), {{Field::Memo, QStringLiteral("메모")}, {Field::Date, kNew}});
        const SyncReport r = sync(a);
        ASSERT_EQ(r.end, SyncEnd::Done) << r.error.toStdString();
        EXPECT_TRUE(r.problems.isEmpty()) << "run " << run << ": never left for a next sync";
        ASSERT_EQ(r.refused.size(), 1) << "run " << run;
        if (run == 1)
            first = r.refused;
        EXPECT_EQ(r.refused, first) << "run " << run;
    }
    QUrl card = m_server->book();
    card.setPath(card.path() + QStringLiteral("empty.vcf"));
    editCard(card, [](QByteArray vcard) { return vcard.replace("NOTE:", "ORG:이제 회사\r\nNOTE:"); });
    const SyncReport r = sync(a);
    EXPECT_TRUE(r.refused.isEmpty());
    EXPECT_EQ(r.addedHere, 1);
    EXPECT_TRUE(sync(a).refused.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Servers, SyncServer, ::testing::Values(ServerKind::Radicale, ServerKind::Xandikos),
                         [](const ::testing::TestParamInfo<ServerKind> &info) {
                             return std::string(info.param == ServerKind::Radicale ? "Radicale" : "Xandikos");
                         });
