#include "sync/CardSync.h"

#include "backup/Backup.h"
#include "exchange/PeopleImport.h"
#include "exchange/VCard.h"
#include "io/AtomicFile.h"
#include "io/RecordReader.h"
#include "store/Messages.h"
#include "store/PersonStore.h"
#include "store/RecordBuilder.h"
#include "sync/CardMerge.h"
#include "sync/SyncAccount.h"
#include "sync/SyncPlan.h"
#include "sync/SyncState.h"
#include "text/Cp949.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QUuid>

#include <cstring>
#include <vector>

namespace vexal::sync {

using store::Field;

namespace {

constexpr int kScanBlock = 1024;
const QString kSyncTempName = QStringLiteral("TempSync.tmp");

QString uidOf(const exchange::VCard &card, QDateTime *revision)
{
    QString uid;
    for (const exchange::VCardProperty &p : card.properties) {
        if (p.name == QLatin1String("UID") && uid.isEmpty())
            uid = p.value.trimmed();
        else if (p.name == QLatin1String("REV"))
            *revision = revisionTime(p.value.trimmed());
    }
    return uid;
}

QString display(const QByteArray &name)
{
    return text::fromCp949(name);
}

// The address books as a list to choose from: "name <address>".
QString bookList(const QList<AddressBookInfo> &books)
{
    QStringList list;
    for (const AddressBookInfo &b : books)
        list << (b.displayName.isEmpty()
                     ? b.url.toDisplayString()
                     : QStringLiteral("%1 <%2>").arg(b.displayName, b.url.toDisplayString()));
    return list.join(QStringLiteral(", "));
}

class Sync {
public:
    Sync(store::PersonStore &store, const SyncOptions &options, const QDateTime &now)
        : m_store(store), m_options(options), m_now(now),
          m_client(options.user, options.password, options.timeoutMs)
    {
        m_client.setCancelCheck(options.cancelled);
    }

    SyncReport run();

private:
    bool cancelled() const { return m_options.cancelled && m_options.cancelled(); }
    void say(const QString &what) const
    {
        if (m_options.progress)
            m_options.progress(what);
    }
    SyncReport fail(const QString &error)
    {
        m_report.end = SyncEnd::Failed;
        m_report.error = error;
        return m_report;
    }
    SyncReport failOn(const DavResponse &r, const QString &what)
    {
        if (r.cancelled) {
            m_report.end = SyncEnd::Cancelled;
            m_report.error = r.error;
            return m_report;
        }
        return fail(CardDavClient::describe(r, what));
    }
    SyncReport cancel()
    {
        m_report.end = SyncEnd::Cancelled;
        return m_report;
    }
    QUrl cardUrl(const QString &path) const
    {
        QUrl url = m_book;
        url.setPath(path);
        return url;
    }

    // The steps of run(); each that can end the sync returns false with the report made.
    bool readState();
    bool findBook();
    bool checkPairing();
    bool readServer();
    bool listRemote(const QHash<QString, QByteArray> &known, DavResponse *failed);
    bool fetch(const QStringList &paths, DavResponse *failed);
    bool readBook();
    io::Status scanBook();
    bool decide();
    bool backUpBook();
    void keepAside();
    QString keepAside(const QByteArray &vcard, const QByteArray &name);
    bool changeServer();
    bool removeCards();
    bool uploadCards();
    bool writeBook();

    ServerCard makeCard(const QString &path, const QByteArray &etag, const QByteArray &data);
    io::Status readPerson(const QByteArray &name, store::PersonRecord *record) const;
    void keepTie(const QByteArray &name);

    store::PersonStore &m_store;
    const SyncOptions &m_options;
    QDateTime m_now;
    CardDavClient m_client;
    SyncReport m_report;
    QUrl m_book;
    QString m_statePath;
    // What the decisions are made from: the book's people (m_inputs.book), the state the last
    // sync left (m_inputs.state), the server's listing and the cards fetched.
    SyncInputs m_inputs;
    SyncPlan m_plan;
};

// The address book among those found: the only one, the one asked for (`book`: its name or
// address), the one this book was paired with, or the one the chooser picks.
bool Sync::findBook()
{
    say(QStringLiteral("주소록을 찾는 중"));
    QString error;
    const QList<AddressBookInfo> books = m_client.discover(m_options.url, &error);
    if (cancelled())
        return cancel(), false;
    if (books.isEmpty())
        return fail(error), false;
    const auto find = [&books](const std::function<bool(const AddressBookInfo &)> &is) {
        for (qsizetype i = 0; i < books.size(); ++i) {
            if (is(books.at(i)))
                return int(i);
        }
        return -1;
    };
    const auto sameAddress = [](const QUrl &a, const QString &b) {
        const QString path = a.path(QUrl::FullyDecoded);
        const QString other = QUrl(b).path(QUrl::FullyDecoded);
        return a.toString() == b || (!other.isEmpty() && (path == other || path == other + QLatin1Char('/')));
    };
    int chosen = -1;
    if (!m_options.book.isEmpty()) {
        chosen = find([&](const AddressBookInfo &b) {
            return b.displayName == m_options.book || sameAddress(b.url, m_options.book);
        });
        if (chosen < 0)
            return fail(QStringLiteral("서버에 \"%1\" 주소록이 없습니다. 있는 주소록: %2")
                            .arg(m_options.book, bookList(books))),
                   false;
    }
    if (chosen < 0 && books.size() == 1)
        chosen = 0;
    if (chosen < 0 && !m_inputs.state.url.isEmpty())
        chosen = find([&](const AddressBookInfo &b) { return b.url.toString() == m_inputs.state.url; });
    if (chosen < 0 && m_options.chooseBook)
        chosen = m_options.chooseBook(books);
    if (chosen < 0 || chosen >= books.size()) {
        m_report.end = SyncEnd::ChooseBook;
        m_report.books = books;
        m_report.error = QStringLiteral("서버에 주소록이 %1개 있습니다. 그중 하나를 고르세요: %2")
                             .arg(books.size())
                             .arg(bookList(books));
        return false;
    }
    m_book = books.at(chosen).url;
    m_report.addressBook = m_book;
    return true;
}

bool Sync::readState()
{
    m_statePath = syncStatePath(m_store.fileName());
    if (io::Status s = m_inputs.state.load(m_statePath); !s)
        return fail(s.message()), false;
    return true;
}

bool Sync::checkPairing()
{
    SyncState &state = m_inputs.state;
    if (state.url != m_book.toString()) {
        state = SyncState(); // another address book: start afresh, people matched by name
        state.url = m_book.toString();
    }
    return true;
}

bool Sync::listRemote(const QHash<QString, QByteArray> &known, DavResponse *failed)
{
    // The changes since the last token (on top of the cards `known`), else all members with a
    // new token, else (a server without sync-collection) all members by PROPFIND.
    const QString own = m_book.path(QUrl::FullyDecoded);
    const auto member = [&own](const DavEntry &e) {
        return e.path != own && e.path + QLatin1Char('/') != own && e.path != own + QLatin1Char('/')
            && !e.types.contains(QLatin1String("collection"));
    };
    SyncState &state = m_inputs.state;
    QHash<QString, QByteArray> &listed = m_inputs.listed;

    QStringList tokens;
    if (!state.token.isEmpty())
        tokens << state.token;
    tokens << QString();
    for (const QString &token : tokens) {
        const DavResponse r = m_client.send("REPORT", m_book, syncCollectionBody(token), {{"Depth", "0"}});
        if (!r.answered() || r.status == 401) {
            *failed = r;
            return false;
        }
        if (r.status != 207)
            continue; // not offered (or the token no longer known): the next way is tried
        // A listing decides who is removed: only a whole, well-formed one is taken.
        const Multistatus ms = parseMultistatus(r.body, m_book);
        if (!ms.valid) {
            *failed = CardDavClient::unreadable(r, QStringLiteral("주소록 목록 읽기"), ms.error);
            return false;
        }
        listed = token.isEmpty() ? QHash<QString, QByteArray>() : known;
        for (const DavEntry &e : ms.entries) {
            if (!member(e))
                continue;
            if (e.status == 404)
                listed.remove(e.path);
            else
                listed.insert(e.path, e.etag);
        }
        state.token = ms.syncToken;
        return true;
    }
    const DavResponse r = m_client.propfind(m_book, 1, "<d:getetag/><d:resourcetype/>");
    if (!r.answered() || r.status != 207) {
        *failed = r;
        return false;
    }
    const Multistatus ms = parseMultistatus(r.body, m_book);
    if (!ms.valid) {
        *failed = CardDavClient::unreadable(r, QStringLiteral("주소록 목록 읽기"), ms.error);
        return false;
    }
    listed.clear();
    for (const DavEntry &e : ms.entries) {
        if (member(e))
            listed.insert(e.path, e.etag);
    }
    state.token.clear();
    return true;
}

ServerCard Sync::makeCard(const QString &path, const QByteArray &etag, const QByteArray &data)
{
    ServerCard card;
    card.path = path;
    card.etag = etag;
    card.vcard = withCrLf(data); // as the server wrote it: the XML reader dropped the CRs
    const QList<exchange::VCard> cards = exchange::parseVCards(data);
    if (cards.isEmpty())
        return card;
    card.uid = uidOf(cards.first(), &card.revision);
    exchange::SourcePerson person = exchange::personFromVCard(cards.first());
    // A card from elsewhere carries no save stamp of ours: its REV stands in for it.
    if (person.input.Date.isEmpty() && card.revision.isValid())
        person.input.Date = store::dateStamp(card.revision.toLocalTime());
    exchange::ImportOptions closest;
    closest.truncate = true;
    exchange::PersonReport built;
    if (exchange::buildImportedRecord(person, closest, m_now, &built, &card.record)
        != exchange::PersonOutcome::Imported)
        return card;
    card.usable = true;
    card.shortened = built.shortened;
    card.name = store::plainField(card.record, Field::Name);
    return card;
}

bool Sync::fetch(const QStringList &paths, DavResponse *failed)
{
    const int batch = qMax(1, m_options.batchSize);
    for (qsizetype first = 0; first < paths.size(); first += batch) {
        say(QStringLiteral("카드 받는 중: %1–%2 / %3장")
                .arg(first + 1)
                .arg(qMin<qsizetype>(first + batch, paths.size()))
                .arg(paths.size()));
        const QStringList some = paths.mid(first, batch);
        const DavResponse r = m_client.send("REPORT", m_book, multigetBody(some), {{"Depth", "1"}});
        if (!r.answered() || r.status != 207) {
            *failed = r;
            return false;
        }
        const Multistatus ms = parseMultistatus(r.body, m_book);
        if (!ms.valid) {
            *failed = CardDavClient::unreadable(r, QStringLiteral("카드 받기"), ms.error);
            return false;
        }
        // A card the answer says is not found is gone since it was listed; one it leaves out, or
        // holds without its card, makes the answer incomplete: nobody is taken for removed on it.
        QSet<QString> missing(some.cbegin(), some.cend());
        QSet<QString> gone;
        for (const DavEntry &e : ms.entries) {
            if (!missing.contains(e.path))
                continue;
            if (e.status == 404) {
                missing.remove(e.path);
                gone.insert(e.path);
                continue;
            }
            if (e.addressData.isEmpty())
                continue;
            missing.remove(e.path);
            const ServerCard card =
                makeCard(e.path, e.etag.isEmpty() ? m_inputs.listed.value(e.path) : e.etag, e.addressData);
            m_inputs.listed.insert(e.path, card.etag);
            m_inputs.fetched.insert(e.path, card);
        }
        if (!missing.isEmpty()) {
            QStringList left(missing.cbegin(), missing.cend());
            left.sort();
            *failed = CardDavClient::unreadable(
                r, QStringLiteral("카드 받기"),
                QStringLiteral("%1장의 카드가 빠졌습니다 (%2)").arg(left.size()).arg(left.first()));
            return false;
        }
        for (const QString &path : gone)
            m_inputs.listed.remove(path);
    }
    return true;
}

// The server's listing, and the cards new or changed on it since the last sync.
bool Sync::readServer()
{
    say(QStringLiteral("서버의 주소록 목록을 읽는 중"));
    // The cards the last sync left tied or refused, by path, with the ETag they had.
    QHash<QString, QByteArray> known = m_inputs.state.refused;
    for (const CardLink &link : std::as_const(m_inputs.state.byName))
        known.insert(link.path, link.etag);
    DavResponse failed;
    if (!listRemote(known, &failed))
        return failOn(failed, QStringLiteral("주소록 목록 읽기")), false;

    QStringList changed;
    for (auto it = m_inputs.listed.constBegin(); it != m_inputs.listed.constEnd(); ++it) {
        if (it.value().isEmpty() || known.value(it.key()) != it.value())
            changed << it.key();
    }
    changed.sort();
    if (!fetch(changed, &failed))
        return failOn(failed, QStringLiteral("카드 받기")), false;
    if (cancelled())
        return cancel(), false;
    return true;
}

io::Status Sync::scanBook()
{
    io::RecordReader reader(m_store.fileName(), store::kRecordSize, kScanBlock);
    bool missing = false;
    if (io::Status s = reader.open(&missing); !s)
        return missing ? io::Status::success() : s;
    store::PersonRecord record;
    for (qint64 index = 0; const char *data = reader.next(); ++index) {
        std::memcpy(&record, data, sizeof record);
        const QByteArray name = store::plainField(record, Field::Name);
        if (m_inputs.book.contains(name)) {
            m_inputs.duplicates.insert(name);
            continue;
        }
        BookPerson person;
        person.index = index;
        person.setHash(recordHash(record));
        m_inputs.book.insert(name, person);
    }
    return reader.status();
}

bool Sync::readBook()
{
    say(QStringLiteral("주소록 파일을 읽는 중"));
    if (io::Status s = scanBook(); !s)
        return fail(s.message()), false;
    for (const QByteArray &name : m_inputs.duplicates)
        m_report.problems
            << QStringLiteral("%1: 주소록에 이 이름이 여럿 있어 첫 사람만 동기화합니다").arg(display(name));
    return true;
}

io::Status Sync::readPerson(const QByteArray &name, store::PersonRecord *record) const
{
    const BookPerson person = m_inputs.book.value(name);
    if (io::Status s = m_store.readRecord(person.index, record); !s)
        return s;
    if (store::plainField(*record, Field::Name) != name || recordHash(*record) != person.hash())
        return io::Status::failure(
            QStringLiteral("%1: 동기화하는 동안 주소록에서 바뀌었습니다").arg(display(name)));
    return io::Status::success();
}

// The decisions. Nothing is changed until all are made.
bool Sync::decide()
{
    m_inputs.bookPath = m_book.path(QUrl::FullyDecoded);
    m_inputs.newUid = [] { return QUuid::createUuid().toString(QUuid::WithoutBraces); };
    m_inputs.arrivalStamp = store::dateStamp(m_now);
    // A failure to read a person the decisions look at ends the sync before anything is changed.
    io::Status readFailure = io::Status::success();
    m_inputs.bookRecord = [&](const QByteArray &name) {
        store::PersonRecord record{};
        if (io::Status s = readPerson(name, &record); !s && readFailure)
            readFailure = s;
        return record;
    };
    m_plan = planSync(m_inputs);
    m_inputs.bookRecord = nullptr;
    if (!readFailure)
        return fail(QStringLiteral("%1. 아무것도 바꾸지 않았습니다").arg(readFailure.message())), false;
    m_report.addedHere = m_plan.addedHere;
    m_report.changedHere = m_plan.changedHere;
    m_report.removedHere = m_plan.removedHere;
    m_report.shortened << m_plan.shortened;
    m_report.problems << m_plan.problems;
    m_report.refused << m_plan.refused;
    m_report.renamed << m_plan.renamed;
    m_report.leftThere << m_plan.leftThere;
    if (cancelled())
        return cancel(), false;
    return true;
}

// The day's backup, before the first change the sync makes to the book.
bool Sync::backUpBook()
{
    if (!m_plan.changesBook() || !QFileInfo::exists(m_store.fileName())) // a book not made yet needs no copy
        return true;
    const backup::BackupResult b = backup::makeBackup(m_store, m_options.workFolder);
    io::Status listed = b.listUpdate;
    if (b.outcome == backup::BackupOutcome::AlreadyExists) {
        if (io::Status s = backup::overwriteBackup(m_store, b.name, m_options.workFolder); !s)
            return fail(QStringLiteral("오늘의 백업을 만들지 못했습니다: %1").arg(s.message())), false;
        // As the backup command does: a replaced backup whose line was lost gets it back.
        listed = backup::listBackupIfMissing(b.name, m_options.workFolder);
    } else if (b.outcome == backup::BackupOutcome::NoRoom) {
        return fail(store::kNoRoomText), false;
    } else if (b.outcome == backup::BackupOutcome::Failed) {
        return fail(QStringLiteral("오늘의 백업을 만들지 못했습니다: %1").arg(b.error.message())), false;
    }
    m_report.backupName = b.name;
    if (!listed)
        m_report.problems << QStringLiteral("오늘의 백업 %1 은 만들었으나 백업 목록에 올리지 못했습니다: %2")
                                 .arg(b.name, listed.message());
    return true;
}

QString Sync::keepAside(const QByteArray &vcard, const QByteArray &name)
{
    const QString folder = backup::backupFolderPath(m_options.workFolder);
    QDir().mkpath(folder);
    const QString base = QStringLiteral("Sync-%1").arg(m_now.toString(QStringLiteral("yyyyMMdd-HHmmss")));
    QString path;
    for (int n = 1;; ++n) {
        path = QDir(folder).filePath(QStringLiteral("%1-%2.vcf").arg(base).arg(n));
        if (!QFileInfo::exists(path))
            break;
    }
    if (io::Status s = io::writeFileAtomically(path, vcard); !s) {
        m_report.problems
            << QStringLiteral("%1: 다른 쪽 내용을 보관하지 못했습니다: %2").arg(display(name), s.message());
        return QString();
    }
    return path;
}

// The losing sides of the changes on both sides, into "BackUp".
void Sync::keepAside()
{
    for (const KeptAside &aside : m_plan.asides) {
        const QString path = keepAside(aside.vcard, aside.name);
        if (!path.isEmpty())
            m_report.keptAside
                << QStringLiteral("%1: 다른 쪽 내용은 %2 에 있습니다").arg(display(aside.name), path);
    }
}

// A person whose change the server did not take keeps the tie it had (under the name it had).
void Sync::keepTie(const QByteArray &name)
{
    if (const auto it = m_plan.previous.constFind(name); it != m_plan.previous.constEnd())
        m_plan.next.byName.insert(it->name, *it);
}

bool Sync::removeCards()
{
    for (const CardRemoval &r : m_plan.removals) {
        say(QStringLiteral("서버에서 %1 지우는 중").arg(display(r.name)));
        QList<QPair<QByteArray, QByteArray>> headers;
        if (!r.etag.isEmpty())
            headers << qMakePair(QByteArray("If-Match"), r.etag);
        const DavResponse response = m_client.send("DELETE", cardUrl(r.path), QByteArray(), headers);
        if (!response.answered() || response.status == 401)
            return failOn(response, QStringLiteral("카드 지우기")), false;
        if (response.ok() || response.status == 404) {
            ++m_report.removedThere;
        } else {
            m_report.problems << QStringLiteral(
                                     "%1: 그사이 서버에서 카드가 바뀌어 (%2) 다음 동기화로 미뤘습니다")
                                     .arg(display(r.name))
                                     .arg(response.status);
            keepTie(r.name);
        }
    }
    return true;
}

bool Sync::uploadCards()
{
    const std::vector<CardUpload> &uploads = m_plan.uploads;
    // A changed person goes up as the server's card with the book's changes put in (nothing the
    // book does not hold is lost): the cards not fetched yet are fetched now.
    QStringList bases;
    for (const CardUpload &u : uploads) {
        if (!u.ifMatch.isEmpty() && !m_inputs.fetched.contains(u.path))
            bases << u.path;
    }
    if (!bases.isEmpty()) {
        DavResponse failed;
        if (!fetch(bases, &failed))
            return failOn(failed, QStringLiteral("고칠 카드 받기")), false;
    }
    int done = 0;
    for (const CardUpload &u : uploads) {
        if (++done % 50 == 0 || uploads.size() < 50)
            say(QStringLiteral("보내는 중: %2명 중 %1명").arg(done).arg(uploads.size()));
        store::PersonRecord record{};
        if (io::Status s = readPerson(u.name, &record); !s) {
            m_report.problems << QStringLiteral("%1. 다음 동기화로 미뤘습니다").arg(s.message());
            keepTie(u.name);
            continue;
        }
        QByteArray card;
        if (u.ifMatch.isEmpty()) {
            card = newCard(record, u.uid, m_now, u.withheld);
        } else if (const auto base = m_inputs.fetched.constFind(u.path);
                   base != m_inputs.fetched.constEnd() && base->usable) {
            card = mergedCard(base->vcard, base->record, record, u.uid, m_now, u.withheld);
        } else {
            m_report.problems << QStringLiteral(
                                     "%1: 서버에서 카드가 없어졌거나 읽을 수 없어 다음 동기화로 미뤘습니다")
                                     .arg(display(u.name));
            keepTie(u.name);
            continue;
        }
        QList<QPair<QByteArray, QByteArray>> headers{{"Content-Type", "text/vcard; charset=utf-8"}};
        headers << (u.ifMatch.isEmpty() ? qMakePair(QByteArray("If-None-Match"), QByteArray("*"))
                                        : qMakePair(QByteArray("If-Match"), u.ifMatch));
        const DavResponse response = m_client.send("PUT", cardUrl(u.path), card, headers);
        if (!response.answered() || response.status == 401)
            return failOn(response, QStringLiteral("카드 보내기")), false;
        if (!response.ok()) {
            m_report.problems << QStringLiteral("%1: 서버가 카드를 받지 않아 (%2) 다음 동기화로 미뤘습니다")
                                     .arg(display(u.name))
                                     .arg(response.status);
            keepTie(u.name);
            continue;
        }
        ++(u.ifMatch.isEmpty() ? m_report.addedThere : m_report.changedThere);
        // Without an ETag in the answer the next sync fetches the card once and finds it equal. A
        // name the book gave the card, kept off it, is remembered as the book's own.
        m_plan.next.byName.insert(u.name,
                                  {u.path, response.etag, u.uid, recordHash(record),
                                   bool(u.withheld & fieldBit(Field::Name)), u.name, fieldDigests(record),
                                   false});
    }
    return true;
}

// The server's side: removals, then uploads.
bool Sync::changeServer()
{
    if (!removeCards() || !uploadCards())
        return false;
    // The token was taken before this sync's own changes: a card it added and another device
    // removed meanwhile would never be reported as removed. The next listing is a full one.
    if (!m_plan.removals.empty() || !m_plan.uploads.empty())
        m_plan.next.token.clear();
    if (cancelled())
        return cancel(), false;
    return true;
}

// The book's side: one rewrite, under the caller's lock; then the ties.
bool Sync::writeBook()
{
    if (m_plan.changesBook()) {
        say(QStringLiteral("주소록 파일을 쓰는 중"));
        if (io::Status s = rewriteSyncedBook(m_store, m_plan.incoming, m_plan.leaving); !s)
            return fail(s.message()), false;
        m_report.bookWritten = true;
    }
    if (io::Status s = m_plan.next.save(m_statePath); !s)
        return fail(QStringLiteral("동기화 상태 파일을 쓰지 못했습니다: %1").arg(s.message())), false;
    return true;
}

SyncReport Sync::run()
{
    if (!readState() || !findBook() || !checkPairing() || !readServer() || !readBook() || !decide()
        || !backUpBook())
        return m_report;
    keepAside();
    if (!changeServer() || !writeBook())
        return m_report;
    m_report.end = SyncEnd::Done;
    return m_report;
}

} // namespace

io::Status rewriteSyncedBook(store::PersonStore &store, const std::vector<store::PersonRecord> &incoming,
                             const QHash<QByteArray, QByteArray> &leaving)
{
    if (!store.hasRoomForRewrite(qint64(incoming.size()) * store::kRecordSize))
        return io::Status::failure(store::kNoRoomText);
    store::WholeFileRewrite rewrite(store, kSyncTempName);
    bool missing = false;
    io::Status s = rewrite.open(&missing);
    qint64 written = 0;
    if (s) {
        // A record is left out only when it is the one the sync decided on.
        s = rewrite.copyExcept(
            incoming.data(), qint64(incoming.size()),
            [&leaving](const store::PersonRecord &scrambled) {
                const auto it = leaving.constFind(store::plainField(scrambled, Field::Name));
                return it != leaving.constEnd() && it.value() == recordHash(scrambled);
            },
            &written, nullptr);
    }
    if (s)
        s = rewrite.replace();
    if (!s)
        return io::Status::failure(
            QStringLiteral("주소록 파일을 쓰지 못했습니다 (주소록은 그대로입니다): %1").arg(s.message()));
    return io::Status::success();
}

SyncReport syncAddressBook(store::PersonStore &store, const SyncOptions &options, const QDateTime &now)
{
    // A login in the address is used for this sync and kept nowhere: not in the state file,
    // not in the report the window stores.
    SyncOptions bare = options;
    bare.url = addressWithoutLogin(options.url, &bare.user, &bare.password);
    Sync sync(store, bare, now);
    return sync.run();
}

} // namespace vexal::sync
