// vexal-bench-sync: times a first CardDAV sync of a generated address book against a Radicale
// started here on 127.0.0.1, both ways, beside the time Radicale itself takes to serve and to
// take the same cards through a plain curl.
//
//   vexal-bench-sync [--people 10000] [--up-people 1000] [--runs 3] [--seed 2000] [--batch 100]
//                    [--dir /tmp/vexal-bench-sync]
//
// Rows (Markdown) go to standard output, progress to standard error. The people are the
// benchmark's generated ones with the names made unique (a book's names are), the first ones of
// the generator. Every run syncs into an address book of its own:
//   - sync up: a book of --up-people people -> a new, empty address book (PROPFIND listing,
//     one PUT with If-None-Match: * per person, the state file). Radicale's own time for a PUT
//     grows with the cards the address book holds, so the upload is timed on fewer people;
//   - sync down: a new, empty book <- an address book of --people cards (listing, multigets of
//     --batch cards, one rewrite of the book, the state file). The cards are the ones the sync
//     makes for these people, written into Radicale's storage folder before it is started and
//     read once by a PROPFIND before the runs, so that every run finds Radicale's cache filled;
//   - sync down: an empty book <- the address book of N cards (listing, multigets of --batch
//     cards, the day's backup is not needed, one rewrite of the book, the state file);
//   - no-change sync: the book just synced down, synced again with nothing changed (discovery,
//     the listing since the state's token, the state file); its floor is curl's sync-collection
//     REPORT with that token;
//   - curl PUT: the same N cards put by one curl process over one connection (--next);
//   - curl listing: one PROPFIND (Depth 1, getetag) of the address book, and one sync-collection
//     REPORT without a token (what the sync lists the address book with where it is offered);
//   - curl multiget, one REPORT: every href in one addressbook-multiget;
//   - curl multiget, batches: the same in REPORTs of --batch hrefs, one curl process.

#include "DavServer.h"
#include "PeopleGenerator.h"
#include "io/AtomicFile.h"
#include "store/PersonRecord.h"
#include "store/PersonStore.h"
#include "sync/CardDavClient.h"
#include "sync/CardMerge.h"
#include "sync/CardSync.h"
#include "sync/SyncState.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSet>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

using namespace vexal;

namespace {

using testing::DavServer;
using testing::ServerKind;

// The server while it runs, stopped by fail() too: std::exit runs no destructor of main's.
DavServer *g_server = nullptr;

[[noreturn]] void fail(const QString &why)
{
    if (g_server)
        g_server->stop();
    std::fprintf(stderr, "vexal-bench-sync: %s\n", why.toLocal8Bit().constData());
    std::exit(1);
}

void say(const QString &text)
{
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
    std::fflush(stderr);
}

// A new, empty address book `name` of the server whose storage is `folder`: its address.
QUrl makeBook(const DavServer &server, const QString &folder, const QString &name)
{
    QDir(folder + QStringLiteral("/store/collection-root/alice/") + name).removeRecursively();
    testing::makeRadicaleBook(folder, name);
    return server.root().resolved(QUrl(QStringLiteral("/alice/%1/").arg(name)));
}

// Runs curl with the options of `config` (one per line, "next" between requests); the wall
// time in ms.
double timeCurl(const QString &configPath)
{
    QProcess curl;
    curl.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer t;
    t.start();
    curl.start(QStringLiteral("curl"), {QStringLiteral("-sS"), QStringLiteral("-K"), configPath});
    if (!curl.waitForStarted(5000) || !curl.waitForFinished(600000) || curl.exitCode() != 0)
        fail(QStringLiteral("curl failed: %1").arg(QString::fromLocal8Bit(curl.readAll())));
    const double ms = t.nsecsElapsed() / 1e6;
    curl.readAll();
    return ms;
}

QString quoted(const QString &text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

QString curlRequest(const QString &method, const QUrl &url, const QString &bodyFile,
                    const QStringList &headers)
{
    QString s = QStringLiteral("user = \"alice:secret\"\nrequest = %1\nurl = %2\noutput = /dev/null\n")
                    .arg(method, quoted(url.toString()));
    for (const QString &h : headers)
        s += QStringLiteral("header = %1\n").arg(quoted(h));
    if (!bodyFile.isEmpty())
        s += QStringLiteral("data-binary = \"@%1\"\n").arg(bodyFile);
    return s;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

QString formatMs(double ms)
{
    return ms >= 1000 ? QStringLiteral("%1 s").arg(ms / 1000, 0, 'f', 2)
                      : QStringLiteral("%1 ms").arg(ms, 0, 'f', 0);
}

sync::SyncReport runSync(const QString &book, const QUrl &url, int batch)
{
    store::PersonStore store(book);
    sync::SyncOptions options;
    options.url = url;
    options.user = QStringLiteral("alice");
    options.password = QStringLiteral("secret");
    options.workFolder = QFileInfo(book).absolutePath();
    options.timeoutMs = 600000;
    options.batchSize = batch;
    return sync::syncAddressBook(store, options, QDateTime::currentDateTime());
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    int people = 10000, upPeople = 1000, runs = 3, batch = 100;
    quint64 seed = 2000;
    QString dir = QStringLiteral("/tmp/vexal-bench-sync");
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); i += 2) {
        const QString &a = args.at(i), &v = args.at(i + 1);
        if (a == QLatin1String("--people"))
            people = v.toInt();
        else if (a == QLatin1String("--up-people"))
            upPeople = v.toInt();
        else if (a == QLatin1String("--runs"))
            runs = v.toInt();
        else if (a == QLatin1String("--seed"))
            seed = v.toULongLong();
        else if (a == QLatin1String("--batch"))
            batch = v.toInt();
        else if (a == QLatin1String("--dir"))
            dir = v;
        else
            fail(QStringLiteral("unknown option %1").arg(a));
    }
    if (people < 1 || upPeople < 1 || runs < 1 || batch < 1)
        fail(QStringLiteral("--people, --up-people, --runs and --batch take positive numbers"));
    QDir(dir).removeRecursively();
    QDir().mkpath(dir);

    // The first people of the generator whose names have not come before.
    std::vector<store::PersonRecord> generated;
    {
        const bench::PeopleGenerator generator(seed);
        QSet<QString> names;
        for (qint64 i = 0; int(generated.size()) < std::max(people, upPeople); ++i) {
            const store::PersonRecord record = generator.record(i);
            if (!names.contains(store::fieldText(record, store::Field::Name))) {
                names.insert(store::fieldText(record, store::Field::Name));
                generated.push_back(record);
            }
        }
    }
    // The book to upload.
    const QString source = dir + QStringLiteral("/source/Vexal.DBZ");
    QDir().mkpath(QFileInfo(source).absolutePath());
    {
        io::AtomicFile file(source);
        if (io::Status s = file.open(); !s)
            fail(s.message());
        for (int i = 0; i < upPeople; ++i) {
            if (io::Status s = file.write(reinterpret_cast<const char *>(&generated[i]), sizeof generated[i]);
                !s)
                fail(s.message());
        }
        if (io::Status s = file.commit(); !s)
            fail(s.message());
    }
    // The address book to download, as the sync would have made its cards.
    const QString serverFolder = dir + QStringLiteral("/server");
    const QString filledFolder = testing::makeRadicaleBook(serverFolder, QStringLiteral("filled"));
    const QDateTime made = QDateTime::currentDateTime();
    for (int i = 0; i < people; ++i) {
        const QString uid = QStringLiteral("bench-%1").arg(i);
        testing::writeServerFile(filledFolder + QLatin1Char('/') + uid + QStringLiteral(".vcf"),
                                 sync::newCard(generated[i], uid, made));
    }

    DavServer server(ServerKind::Radicale, serverFolder);
    g_server = &server;
    if (!server.start())
        fail(QStringLiteral("radicale does not start or listen (scripts/install-deps.sh installs it): %1")
                 .arg(server.output()));
    std::vector<double> up, down, unchanged, curlPut, curlList, curlChanges, curlToken, curlOne, curlBatches;
    const QUrl filled = server.root().resolved(QUrl(QStringLiteral("/alice/filled/")));
    for (int run = 0; run < runs; ++run) {
        // Up: a fresh copy of the book without its state, into a new address book.
        const QString book = dir + QStringLiteral("/up%1/Vexal.DBZ").arg(run);
        QDir().mkpath(QFileInfo(book).absolutePath());
        QFile::copy(source, book);
        const QUrl target = makeBook(server, serverFolder, QStringLiteral("up%1").arg(run));
        say(QStringLiteral("run %1: sync up").arg(run + 1));
        QElapsedTimer t;
        t.start();
        const sync::SyncReport r = runSync(book, target, batch);
        up.push_back(t.nsecsElapsed() / 1e6);
        if (r.end != sync::SyncEnd::Done || r.addedThere != upPeople)
            fail(QStringLiteral("sync up: %1 (%2 added)").arg(r.error).arg(r.addedThere));
    }

    // The cards the sync put up, for curl's PUT; the filled address book's, for its multiget.
    const QString cardFolder = dir + QStringLiteral("/server/store/collection-root/alice/up0");
    const QStringList cards = QDir(cardFolder).entryList({QStringLiteral("*.vcf")}, QDir::Files, QDir::Name);
    if (cards.size() != upPeople)
        fail(QStringLiteral("the server holds %1 cards, not %2").arg(cards.size()).arg(upPeople));
    QStringList paths;
    for (const QString &c : QDir(filledFolder).entryList({QStringLiteral("*.vcf")}, QDir::Files, QDir::Name))
        paths << filled.path() + c;
    const QString work = dir + QStringLiteral("/curl");
    QDir().mkpath(work);
    const QStringList reportHeaders{QStringLiteral("Depth: 1"),
                                    QStringLiteral("Content-Type: application/xml; charset=utf-8")};
    testing::writeServerFile(work + QStringLiteral("/all.xml"), sync::multigetBody(paths));
    testing::writeServerFile(
        work + QStringLiteral("/one.conf"),
        curlRequest(QStringLiteral("REPORT"), filled, work + QStringLiteral("/all.xml"), reportHeaders)
            .toUtf8());
    QStringList batches;
    for (int from = 0, n = 0; from < paths.size(); from += batch, ++n) {
        const QString body = work + QStringLiteral("/batch%1.xml").arg(n);
        testing::writeServerFile(body, sync::multigetBody(paths.mid(from, batch)));
        batches << curlRequest(QStringLiteral("REPORT"), filled, body, reportHeaders);
    }
    testing::writeServerFile(work + QStringLiteral("/batches.conf"),
                             batches.join(QStringLiteral("next\n")).toUtf8());
    testing::writeServerFile(
        work + QStringLiteral("/list.xml"),
        "<?xml version=\"1.0\" encoding=\"utf-8\"?><d:propfind xmlns:d=\"DAV:\"><d:prop><d:getetag/>"
        "</d:prop></d:propfind>");
    // A sync-collection REPORT from `token` as curl's configuration `name`.conf.
    const auto writeListing = [&](const QString &name, const QString &token) {
        testing::writeServerFile(work + QStringLiteral("/%1.xml").arg(name), sync::syncCollectionBody(token));
        testing::writeServerFile(work + QStringLiteral("/%1.conf").arg(name),
                                 curlRequest(QStringLiteral("REPORT"), filled,
                                             work + QStringLiteral("/%1.xml").arg(name),
                                             {QStringLiteral("Depth: 0"),
                                              QStringLiteral("Content-Type: application/xml; charset=utf-8")})
                                     .toUtf8());
    };
    writeListing(QStringLiteral("changes"), QString());
    testing::writeServerFile(
        work + QStringLiteral("/list.conf"),
        curlRequest(QStringLiteral("PROPFIND"), filled, work + QStringLiteral("/list.xml"), reportHeaders)
            .toUtf8());

    say(QStringLiteral("Radicale reads the %1 cards once").arg(people));
    timeCurl(work + QStringLiteral("/list.conf"));
    for (int run = 0; run < runs; ++run) {
        const QString book = dir + QStringLiteral("/down%1/Vexal.DBZ").arg(run);
        QDir().mkpath(QFileInfo(book).absolutePath());
        say(QStringLiteral("run %1: sync down, curl").arg(run + 1));
        QElapsedTimer t;
        t.start();
        const sync::SyncReport r = runSync(book, filled, batch);
        down.push_back(t.nsecsElapsed() / 1e6);
        if (r.end != sync::SyncEnd::Done || r.addedHere != people)
            fail(QStringLiteral("sync down: %1 (%2 added)").arg(r.error).arg(r.addedHere));
        // The same book again, nothing changed on either side: the listing with the token.
        t.restart();
        const sync::SyncReport again = runSync(book, filled, batch);
        unchanged.push_back(t.nsecsElapsed() / 1e6);
        if (again.end != sync::SyncEnd::Done
            || again.addedHere + again.changedHere + again.removedHere + again.addedThere + again.changedThere
                    + again.removedThere
                != 0)
            fail(QStringLiteral("no-change sync: %1").arg(again.error));
        sync::SyncState state;
        if (!state.load(sync::syncStatePath(book)))
            fail(QStringLiteral("no state after the sync"));
        writeListing(QStringLiteral("token"), state.token);
        curlToken.push_back(timeCurl(work + QStringLiteral("/token.conf")));
        curlList.push_back(timeCurl(work + QStringLiteral("/list.conf")));
        curlChanges.push_back(timeCurl(work + QStringLiteral("/changes.conf")));
        curlOne.push_back(timeCurl(work + QStringLiteral("/one.conf")));
        curlBatches.push_back(timeCurl(work + QStringLiteral("/batches.conf")));

        // The same cards put into a new address book by curl, one connection.
        const QUrl target = makeBook(server, serverFolder, QStringLiteral("curl%1").arg(run));
        QStringList puts;
        for (const QString &c : cards)
            puts << curlRequest(QStringLiteral("PUT"), target.resolved(QUrl(c)),
                                cardFolder + QLatin1Char('/') + c,
                                {QStringLiteral("If-None-Match: *"),
                                 QStringLiteral("Content-Type: text/vcard; charset=utf-8")});
        testing::writeServerFile(work + QStringLiteral("/put.conf"),
                                 puts.join(QStringLiteral("next\n")).toUtf8());
        curlPut.push_back(timeCurl(work + QStringLiteral("/put.conf")));
        const int put = int(QDir(dir + QStringLiteral("/server/store/collection-root/alice/curl%1").arg(run))
                                .entryList({QStringLiteral("*.vcf")}, QDir::Files)
                                .size());
        if (put != upPeople)
            fail(QStringLiteral("curl put %1 cards, not %2").arg(put).arg(upPeople));
    }

    const auto row = [&](const QString &what, int count, const std::vector<double> &times) {
        std::printf("| %s | %d | %s | %s – %s |\n", what.toUtf8().constData(), count,
                    formatMs(median(times)).toUtf8().constData(),
                    formatMs(*std::min_element(times.begin(), times.end())).toUtf8().constData(),
                    formatMs(*std::max_element(times.begin(), times.end())).toUtf8().constData());
    };
    std::printf("| step | people | median of %d | fastest – slowest |\n|---|---:|---:|---:|\n", runs);
    row(QStringLiteral("first sync up: book → empty address book"), upPeople, up);
    row(QStringLiteral("curl: the same cards PUT, one connection"), upPeople, curlPut);
    row(QStringLiteral("first sync down: address book → empty book (multigets of %1)").arg(batch), people,
        down);
    row(QStringLiteral("no-change sync: both sides in step (listing since the token)"), people, unchanged);
    row(QStringLiteral("curl: sync-collection REPORT with the sync's token"), people, curlToken);
    row(QStringLiteral("curl: PROPFIND listing (getetag)"), people, curlList);
    row(QStringLiteral("curl: sync-collection REPORT without a token (the sync's listing)"), people,
        curlChanges);
    row(QStringLiteral("curl: addressbook-multiget, one REPORT of all hrefs"), people, curlOne);
    row(QStringLiteral("curl: addressbook-multiget, REPORTs of %1 hrefs, one connection").arg(batch), people,
        curlBatches);
    return 0;
}
