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
#include "sync/SyncState.h"
#include "text/Cp949.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QUuid>

#include <array>
#include <cstring>
#include <vector>

namespace vexal::sync {

using store::Field;

namespace {

constexpr int kScanBlock = 1024;
const QString kSyncTempName = QStringLiteral("TempSync.tmp");

// A card of the server as fetched, made into a record.
struct RemoteCard {
    QString path;
    QByteArray etag;
    QByteArray vcard; // as the server sent it
    QString uid;
    QDateTime revision;
    store::PersonRecord record{};
    QByteArray name;
    bool usable = false;
    bool shortened = false;
};

// A person of the book as the scan found it: where it stands and what its record hashed to.
// The record itself is read again for the few people the sync sends or keeps aside, so that a
// book of a million people costs tens of megabytes here, not the book's size.
struct LocalPerson {
    qint64 index = 0;
    std::array<char, 20> digest{};

    QByteArray hash() const { return QByteArray(digest.data(), qsizetype(digest.size())).toHex(); }
};

// A record with a changed name (after a rename for a taken name).
void setName(store::PersonRecord &record, const QByteArray &name)
{
    store::setPlainField(record, Field::Name, name);
}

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
    QUrl cardUrl(const QString &path) const
    {
        QUrl url = m_book;
        url.setPath(path);
        return url;
    }

    bool listRemote(DavResponse *failed);
    bool fetch(const QStringList &paths, DavResponse *failed);
    io::Status scanBook();
    RemoteCard makeCard(const QString &path, const QByteArray &etag, const QByteArray &data);
    QString keepAside(const QByteArray &vcard, const QByteArray &name);
    io::Status readPerson(const QByteArray &name, store::PersonRecord *record) const;
    bool remoteIsNewer(const store::PersonRecord &local, const RemoteCard &card) const;

    store::PersonStore &m_store;
    const SyncOptions &m_options;
    QDateTime m_now;
    CardDavClient m_client;
    SyncReport m_report;
    QUrl m_book;
    SyncState m_state;
    QHash<QString, QByteArray> m_remote;    // path -> ETag, the server now
    QHash<QString, RemoteCard> m_fetched;   // the cards changed or new on the server
    QHash<QByteArray, LocalPerson> m_local; // name -> the person of the book now
    QSet<QByteArray> m_duplicates;          // names the book holds more than once
};

bool Sync::listRemote(DavResponse *failed)
{
    // The changes since the last token, else all members with a new token, else (a server
    // without sync-collection) all members by PROPFIND.
    const QString own = m_book.path(QUrl::FullyDecoded);
    const auto member = [&own](const DavEntry &e) {
        return e.path != own && e.path + QLatin1Char('/') != own && e.path != own + QLatin1Char('/')
            && !e.types.contains(QLatin1String("collection"));
    };
    QHash<QString, QByteArray> linked;
    for (const CardLink &link : m_state.byName)
        linked.insert(link.path, link.etag);

    QStringList tokens;
    if (!m_state.token.isEmpty())
        tokens << m_state.token;
    tokens << QString();
    for (const QString &token : tokens) {
        const DavResponse r = m_client.send("REPORT", m_book, syncCollectionBody(token), {{"Depth", "0"}});
        if (!r.answered() || r.status == 401) {
            *failed = r;
            return false;
        }
        if (r.status != 207)
            continue;
        const Multistatus ms = parseMultistatus(r.body, m_book);
        if (!ms.valid)
            continue;
        m_remote = token.isEmpty() ? QHash<QString, QByteArray>() : linked;
        for (const DavEntry &e : ms.entries) {
            if (!member(e))
                continue;
            if (e.status == 404)
                m_remote.remove(e.path);
            else
                m_remote.insert(e.path, e.etag);
        }
        m_state.token = ms.syncToken;
        return true;
    }
    const DavResponse r = m_client.propfind(m_book, 1, "<d:getetag/><d:resourcetype/>");
    if (r.status != 207) {
        *failed = r;
        return false;
    }
    m_remote.clear();
    for (const DavEntry &e : parseMultistatus(r.body, m_book).entries) {
        if (member(e))
            m_remote.insert(e.path, e.etag);
    }
    m_state.token.clear();
    return true;
}

RemoteCard Sync::makeCard(const QString &path, const QByteArray &etag, const QByteArray &data)
{
    RemoteCard card;
    card.path = path;
    card.etag = etag;
    card.vcard = data;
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
        if (r.status != 207) {
            *failed = r;
            return false;
        }
        // A card the answer does not hold (or holds as not found) is gone since it was listed.
        QSet<QString> missing(some.cbegin(), some.cend());
        for (const DavEntry &e : parseMultistatus(r.body, m_book).entries) {
            if (e.status == 404 || e.addressData.isEmpty())
                continue;
            missing.remove(e.path);
            m_fetched.insert(
                e.path, makeCard(e.path, e.etag.isEmpty() ? m_remote.value(e.path) : e.etag, e.addressData));
            m_remote.insert(e.path, m_fetched.value(e.path).etag);
        }
        for (const QString &path : missing)
            m_remote.remove(path);
    }
    return true;
}

io::Status Sync::scanBook()
{
    io::RecordReader reader(m_store.DbFileName, store::kRecordSize, kScanBlock);
    bool missing = false;
    if (io::Status s = reader.open(&missing); !s)
        return missing ? io::Status::success() : s;
    store::PersonRecord record;
    for (qint64 index = 0; const char *data = reader.next(); ++index) {
        std::memcpy(&record, data, sizeof record);
        const QByteArray name = store::plainField(record, Field::Name);
        if (m_local.contains(name)) {
            m_duplicates.insert(name);
            continue;
        }
        LocalPerson person;
        person.index = index;
        const QByteArray digest = QByteArray::fromHex(recordHash(record));
        std::memcpy(person.digest.data(), digest.constData(),
                    qMin<size_t>(person.digest.size(), size_t(digest.size())));
        m_local.insert(name, person);
    }
    return reader.status();
}

io::Status Sync::readPerson(const QByteArray &name, store::PersonRecord *record) const
{
    const LocalPerson person = m_local.value(name);
    if (io::Status s = m_store.readRecord(person.index, record); !s)
        return s;
    if (store::plainField(*record, Field::Name) != name || recordHash(*record) != person.hash())
        return io::Status::failure(
            QStringLiteral("%1: 동기화하는 동안 주소록에서 바뀌었습니다").arg(display(name)));
    return io::Status::success();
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

bool Sync::remoteIsNewer(const store::PersonRecord &local, const RemoteCard &card) const
{
    const QDateTime mine = stampTime(store::fieldText(local, Field::Date));
    if (!card.revision.isValid())
        return false;
    if (!mine.isValid())
        return true;
    return card.revision > mine;
}

SyncReport Sync::run()
{
    say(QStringLiteral("주소록을 찾는 중"));
    QString error;
    const QList<AddressBookInfo> books = m_client.discover(m_options.url, &error);
    if (cancelled())
        return m_report.end = SyncEnd::Cancelled, m_report;
    if (books.isEmpty())
        return fail(error);
    int chosen = books.size() == 1 ? 0 : -1;
    if (chosen < 0 && m_options.chooseBook)
        chosen = m_options.chooseBook(books);
    if (chosen < 0 || chosen >= books.size()) {
        m_report.end = SyncEnd::ChooseBook;
        m_report.books = books;
        QStringList urls;
        for (const AddressBookInfo &b : books)
            urls << b.url.toDisplayString();
        m_report.error = QStringLiteral("서버에 주소록이 %1개 있습니다. 그중 하나를 고르세요: %2")
                             .arg(books.size())
                             .arg(urls.join(QStringLiteral(", ")));
        return m_report;
    }
    m_book = books.at(chosen).url;
    m_report.addressBook = m_book;

    const QString statePath = syncStatePath(m_store.DbFileName);
    if (io::Status s = m_state.load(statePath); !s)
        return fail(s.message());
    if (m_state.url != m_book.toString()) {
        m_state = SyncState(); // another address book: start afresh, people matched by name
        m_state.url = m_book.toString();
    }

    say(QStringLiteral("서버의 주소록 목록을 읽는 중"));
    DavResponse failed;
    if (!listRemote(&failed))
        return failOn(failed, QStringLiteral("주소록 목록 읽기"));

    // Cards new or changed on the server.
    QHash<QString, QByteArray> linkByPath; // path -> name
    for (const CardLink &link : m_state.byName)
        linkByPath.insert(link.path, link.name);
    QStringList changed;
    for (auto it = m_remote.constBegin(); it != m_remote.constEnd(); ++it) {
        const auto linked = linkByPath.constFind(it.key());
        if (linked == linkByPath.constEnd() || m_state.byName.value(linked.value()).etag != it.value()
            || it.value().isEmpty())
            changed << it.key();
    }
    changed.sort();
    if (!fetch(changed, &failed))
        return failOn(failed, QStringLiteral("카드 받기"));
    if (cancelled())
        return m_report.end = SyncEnd::Cancelled, m_report;

    say(QStringLiteral("주소록 파일을 읽는 중"));
    if (io::Status s = scanBook(); !s)
        return fail(s.message());
    for (const QByteArray &name : m_duplicates)
        m_report.problems
            << QStringLiteral("%1: 주소록에 이 이름이 여럿 있어 첫 사람만 동기화합니다").arg(display(name));

    // The decisions. Nothing is changed until all are made.
    struct Upload {
        QByteArray name;
        QString path;
        QString uid;
        QByteArray ifMatch; // empty: a new card (If-None-Match: *)
    };
    struct Removal {
        QByteArray name;
        QString path;
        QByteArray etag;
    };
    std::vector<Upload> uploads;
    std::vector<Removal> removals;
    std::vector<store::PersonRecord> front;      // records the book gets, new or replacing
    QHash<QByteArray, QByteArray> dropped;       // name -> hash of the record the book loses
    QList<QPair<QByteArray, QByteArray>> asides; // (name, vCard) kept in BackUp
    SyncState next = m_state;
    next.byName.clear();
    // The names the book will hold: those it holds now, less those it loses, and those it gets.
    QSet<QByteArray> gained;
    const auto nameTaken = [&](const QByteArray &name) {
        return gained.contains(name) || (m_local.contains(name) && !dropped.contains(name));
    };
    // The book's record of a person the decisions look at; a failure ends the sync before
    // anything is changed.
    io::Status readFailure = io::Status::success();
    const auto bookRecord = [&](const QByteArray &name) {
        store::PersonRecord record{};
        if (io::Status s = readPerson(name, &record); !s && readFailure)
            readFailure = s;
        return record;
    };

    const auto newPath = [this](const QString &uid) {
        QString path = m_book.path(QUrl::FullyDecoded);
        if (!path.endsWith(QLatin1Char('/')))
            path += QLatin1Char('/');
        return path + uid + QStringLiteral(".vcf");
    };
    const auto takeCard = [&](const RemoteCard &card, const QString &uid) {
        // The card's record into the book under a name no other person has.
        store::PersonRecord record = card.record;
        QByteArray name = card.name;
        bool shortened = card.shortened;
        if (nameTaken(name)) {
            const int nameBytes = store::fieldInfo(Field::Name).size - 1;
            name = exchange::numberedName(name, nameBytes, nameTaken);
            if (name.isEmpty()) {
                m_report.problems << QStringLiteral("%1: 이 카드에 줄 이름이 남지 않아 넣지 않았습니다")
                                         .arg(display(card.name));
                return false;
            }
            setName(record, name);
            shortened = true;
        }
        gained.insert(name);
        front.push_back(record);
        if (shortened)
            m_report.shortened << QStringLiteral("%1 (%2)").arg(display(name), card.path);
        next.byName.insert(
            name,
            {card.path, card.etag, uid.isEmpty() ? card.uid : uid, recordHash(record), shortened, name});
        return true;
    };
    const auto dropLocal = [&](const QByteArray &name) { dropped.insert(name, m_local.value(name).hash()); };
    QSet<QString> handledPaths;

    for (const CardLink &link : m_state.byName) {
        handledPaths.insert(link.path);
        const auto local = m_local.constFind(link.name);
        const bool localGone = local == m_local.constEnd() || m_duplicates.contains(link.name);
        const bool localChanged = !localGone && local->hash() != link.hash;
        const bool remoteGone = !m_remote.contains(link.path);
        const auto fetched = m_fetched.constFind(link.path);
        const bool remoteChanged = fetched != m_fetched.constEnd();
        if (remoteChanged && !fetched->usable) {
            m_report.problems << QStringLiteral("%1: 카드를 읽을 수 없어 그대로 두었습니다").arg(link.path);
            next.byName.insert(link.name, link);
            continue;
        }
        if (!remoteChanged && !remoteGone) {
            if (localGone) {
                removals.push_back({link.name, link.path, link.etag});
            } else if (localChanged) {
                uploads.push_back({link.name, link.path, link.uid, link.etag});
            } else {
                next.byName.insert(link.name, link);
            }
        } else if (remoteGone) {
            if (localChanged) {
                // changed here, removed there: the change stays and goes up again
                const QString uid = QUuid::createUuid().toString(QUuid::WithoutBraces);
                uploads.push_back({link.name, newPath(uid), uid, QByteArray()});
            } else if (!localGone) {
                dropLocal(link.name);
                ++m_report.removedHere;
            }
        } else { // changed on the server
            const RemoteCard &card = *fetched;
            if (localGone) {
                // removed here, changed there: the change stays
                if (takeCard(card, link.uid))
                    ++m_report.addedHere;
            } else if (localChanged && recordHash(card.record) != local->hash()) {
                const store::PersonRecord mine = bookRecord(link.name);
                if (remoteIsNewer(mine, card)) {
                    asides << qMakePair(link.name, exchange::vCardFromRecord(mine));
                    dropLocal(link.name);
                    if (takeCard(card, link.uid))
                        ++m_report.changedHere;
                } else {
                    asides << qMakePair(link.name, card.vcard);
                    uploads.push_back({link.name, link.path, link.uid, card.etag});
                }
            } else if (localChanged) {
                // both sides hold the same person already
                next.byName.insert(link.name,
                                   {link.path, card.etag, link.uid, local->hash(), false, link.name});
            } else {
                dropLocal(link.name);
                if (takeCard(card, link.uid))
                    ++m_report.changedHere;
            }
        }
    }

    // Cards new on the server: a person of the book with the same name and no card is the
    // same person (a first sync, or a sync cut off after its uploads).
    QStringList newPaths;
    for (auto it = m_fetched.constBegin(); it != m_fetched.constEnd(); ++it) {
        if (!handledPaths.contains(it.key()))
            newPaths << it.key();
    }
    newPaths.sort();
    QSet<QByteArray> tied;
    for (const QString &path : newPaths) {
        const RemoteCard &card = m_fetched.value(path);
        if (!card.usable) {
            m_report.problems << QStringLiteral("%1: 카드에 이름, 회사, 전자 메일 주소, 번호가 하나도 없거나 "
                                                "읽을 수 없어 넣지 않았습니다")
                                     .arg(path);
            continue;
        }
        const auto local = m_local.constFind(card.name);
        const bool unlinked = local != m_local.constEnd() && !m_state.byName.contains(card.name)
            && !tied.contains(card.name) && !m_duplicates.contains(card.name);
        if (unlinked) {
            tied.insert(card.name);
            const bool same = recordHash(card.record) == local->hash();
            const store::PersonRecord mine = same ? store::PersonRecord{} : bookRecord(card.name);
            if (same) {
                next.byName.insert(card.name,
                                   {path, card.etag, card.uid, local->hash(), card.shortened, card.name});
            } else if (remoteIsNewer(mine, card)) {
                asides << qMakePair(card.name, exchange::vCardFromRecord(mine));
                dropLocal(card.name);
                if (takeCard(card, QString()))
                    ++m_report.changedHere;
            } else if (card.shortened) {
                // The book's person and a card it cannot hold exactly: both are kept.
                asides << qMakePair(card.name, card.vcard);
                next.byName.insert(card.name, {path, card.etag, card.uid, local->hash(), true, card.name});
            } else {
                asides << qMakePair(card.name, card.vcard);
                uploads.push_back(
                    {card.name, path,
                     card.uid.isEmpty() ? QUuid::createUuid().toString(QUuid::WithoutBraces) : card.uid,
                     card.etag});
            }
            continue;
        }
        if (takeCard(card, QString()))
            ++m_report.addedHere;
    }

    // People new in the book.
    for (auto it = m_local.constBegin(); it != m_local.constEnd(); ++it) {
        if (m_state.byName.contains(it.key()) || tied.contains(it.key()) || m_duplicates.contains(it.key()))
            continue;
        const QString uid = QUuid::createUuid().toString(QUuid::WithoutBraces);
        uploads.push_back({it.key(), newPath(uid), uid, QByteArray()});
    }
    if (!readFailure)
        return fail(QStringLiteral("%1. 아무것도 바꾸지 않았습니다").arg(readFailure.message()));

    if (cancelled())
        return m_report.end = SyncEnd::Cancelled, m_report;

    // The day's backup, before the first change the sync makes to the book.
    const bool bookChanges = !front.empty() || !dropped.isEmpty();
    if (bookChanges && QFileInfo::exists(m_store.DbFileName)) { // a book not made yet needs no copy
        const backup::BackupResult b = backup::makeBackup(m_store, m_options.workFolder);
        io::Status listed = b.listUpdate;
        if (b.outcome == backup::BackupOutcome::AlreadyExists) {
            if (io::Status s = backup::overwriteBackup(m_store, b.name, m_options.workFolder); !s)
                return fail(QStringLiteral("오늘의 백업을 만들지 못했습니다: %1").arg(s.message()));
            // As the backup command does: a replaced backup whose line was lost gets it back.
            listed = backup::listBackupIfMissing(b.name, m_options.workFolder);
        } else if (b.outcome == backup::BackupOutcome::NoRoom) {
            return fail(store::kNoRoomText);
        } else if (b.outcome == backup::BackupOutcome::Failed) {
            return fail(QStringLiteral("오늘의 백업을 만들지 못했습니다: %1").arg(b.error.message()));
        }
        m_report.backupName = b.name;
        if (!listed)
            m_report.problems << QStringLiteral(
                                     "오늘의 백업 %1 은 만들었으나 백업 목록에 올리지 못했습니다: %2")
                                     .arg(b.name, listed.message());
    }
    for (const auto &[name, vcard] : asides) {
        const QString path = keepAside(vcard, name);
        if (!path.isEmpty())
            m_report.keptAside
                << QStringLiteral("%1: 다른 쪽 내용은 %2 에 있습니다").arg(display(name), path);
    }

    // The server's side.
    int done = 0;
    for (const Removal &r : removals) {
        say(QStringLiteral("서버에서 %1 지우는 중").arg(display(r.name)));
        QList<QPair<QByteArray, QByteArray>> headers;
        if (!r.etag.isEmpty())
            headers << qMakePair(QByteArray("If-Match"), r.etag);
        const DavResponse response = m_client.send("DELETE", cardUrl(r.path), QByteArray(), headers);
        if (!response.answered() || response.status == 401)
            return failOn(response, QStringLiteral("카드 지우기"));
        if (response.ok() || response.status == 404) {
            ++m_report.removedThere;
        } else {
            m_report.problems << QStringLiteral(
                                     "%1: 그사이 서버에서 카드가 바뀌어 (%2) 다음 동기화로 미뤘습니다")
                                     .arg(display(r.name))
                                     .arg(response.status);
            const CardLink old = m_state.byName.value(r.name);
            next.byName.insert(r.name, old);
        }
    }
    // A changed person goes up as the server's card with the book's changes put in (nothing the
    // book does not hold is lost): the cards not fetched yet are fetched now.
    QStringList bases;
    for (const Upload &u : uploads) {
        if (!u.ifMatch.isEmpty() && !m_fetched.contains(u.path))
            bases << u.path;
    }
    if (!bases.isEmpty()) {
        DavResponse failed;
        if (!fetch(bases, &failed))
            return failOn(failed, QStringLiteral("고칠 카드 받기"));
    }
    for (const Upload &u : uploads) {
        if (++done % 50 == 0 || uploads.size() < 50)
            say(QStringLiteral("보내는 중: %2명 중 %1명").arg(done).arg(uploads.size()));
        const auto keepOld = [&] {
            if (m_state.byName.contains(u.name))
                next.byName.insert(u.name, m_state.byName.value(u.name));
        };
        store::PersonRecord record{};
        if (io::Status s = readPerson(u.name, &record); !s) {
            m_report.problems << QStringLiteral("%1. 다음 동기화로 미뤘습니다").arg(s.message());
            keepOld();
            continue;
        }
        QByteArray card;
        if (u.ifMatch.isEmpty()) {
            card = newCard(record, u.uid, m_now);
        } else if (const auto base = m_fetched.constFind(u.path);
                   base != m_fetched.constEnd() && base->usable) {
            card = mergedCard(base->vcard, base->record, record, u.uid, m_now);
        } else {
            m_report.problems
                << QStringLiteral(
                       "%1: the card is gone from the server or cannot be read; left for the next sync")
                       .arg(display(u.name));
            keepOld();
            continue;
        }
        QList<QPair<QByteArray, QByteArray>> headers{{"Content-Type", "text/vcard; charset=utf-8"}};
        headers << (u.ifMatch.isEmpty() ? qMakePair(QByteArray("If-None-Match"), QByteArray("*"))
                                        : qMakePair(QByteArray("If-Match"), u.ifMatch));
        const DavResponse response = m_client.send("PUT", cardUrl(u.path), card, headers);
        if (!response.answered() || response.status == 401)
            return failOn(response, QStringLiteral("카드 보내기"));
        if (!response.ok()) {
            m_report.problems << QStringLiteral("%1: 서버가 카드를 받지 않아 (%2) 다음 동기화로 미뤘습니다")
                                     .arg(display(u.name))
                                     .arg(response.status);
            keepOld();
            continue;
        }
        ++(u.ifMatch.isEmpty() ? m_report.addedThere : m_report.changedThere);
        // Without an ETag in the answer the next sync fetches the card once and finds it equal.
        next.byName.insert(u.name, {u.path, response.etag, u.uid, recordHash(record), false, u.name});
    }
    // The token was taken before this sync's own changes: a card it added and another device
    // removed meanwhile would never be reported as removed. The next listing is a full one.
    if (!removals.empty() || !uploads.empty())
        next.token.clear();
    if (cancelled())
        return m_report.end = SyncEnd::Cancelled, m_report;

    // The book's side: one rewrite, under the caller's lock.
    if (bookChanges) {
        say(QStringLiteral("주소록 파일을 쓰는 중"));
        if (io::Status s = rewriteSyncedBook(m_store, front, dropped); !s)
            return fail(s.message());
        m_report.bookWritten = true;
    }
    if (io::Status s = next.save(statePath); !s)
        return fail(QStringLiteral("동기화 상태 파일을 쓰지 못했습니다: %1").arg(s.message()));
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

QDateTime stampTime(const QString &stamp)
{
    static const QRegularExpression form(
        QStringLiteral("^\\s*(\\d+)년\\s*(\\d+)월\\s*(\\d+)일\\s*(\\d+)시\\s*(\\d+)분\\s*(\\d+)초\\s*$"));
    const QRegularExpressionMatch m = form.match(stamp);
    if (!m.hasMatch())
        return QDateTime();
    const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    const QTime time(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
    if (!date.isValid() || !time.isValid())
        return QDateTime();
    return QDateTime(date, time, Qt::LocalTime);
}

QDateTime revisionTime(const QString &rev)
{
    for (const QString &format :
         {QStringLiteral("yyyyMMdd'T'HHmmss'Z'"), QStringLiteral("yyyyMMdd'T'HHmmss")}) {
        QDateTime t = QDateTime::fromString(rev, format);
        if (t.isValid()) {
            if (rev.endsWith(QLatin1Char('Z')))
                t.setTimeSpec(Qt::UTC);
            return t;
        }
    }
    QDateTime t = QDateTime::fromString(rev, Qt::ISODate);
    if (t.isValid())
        return t;
    const QDate day = QDate::fromString(rev, QStringLiteral("yyyyMMdd"));
    return day.isValid() ? QDateTime(day, QTime(0, 0), Qt::UTC) : QDateTime();
}

SyncReport syncAddressBook(store::PersonStore &store, const SyncOptions &options, const QDateTime &now)
{
    Sync sync(store, options, now);
    return sync.run();
}

} // namespace vexal::sync
