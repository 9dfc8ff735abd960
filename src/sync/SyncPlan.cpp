#include "sync/SyncPlan.h"

#include "exchange/PeopleImport.h"
#include "exchange/VCard.h"
#include "text/Cp949.h"

#include <QRegularExpression>

#include <cstring>

namespace vexal::sync {

using store::Field;

namespace {

QString display(const QByteArray &name)
{
    return text::fromCp949(name);
}

// One run of the decisions: the inputs, and the plan as it grows.
class Planner {
public:
    explicit Planner(const SyncInputs &inputs) : m_in(inputs)
    {
        m_plan.next = inputs.state;
        m_plan.next.byName.clear();
    }

    SyncPlan plan()
    {
        decideTies();
        decideNewCards();
        decideNewPeople();
        return std::move(m_plan);
    }

private:
    void decideTies();
    void decideNewCards();
    void decideNewPeople();

    // Whether the book will hold `name`: it holds it now and does not lose it, or it gets it.
    bool nameTaken(const QByteArray &name) const
    {
        return m_gained.contains(name) || (m_in.book.contains(name) && !m_plan.leaving.contains(name));
    }
    QString newPath(const QString &uid) const
    {
        QString path = m_in.bookPath;
        if (!path.endsWith(QLatin1Char('/')))
            path += QLatin1Char('/');
        return path + uid + QStringLiteral(".vcf");
    }
    void tie(const QByteArray &name, const CardLink &link) { m_plan.next.byName.insert(name, link); }
    void upload(const QByteArray &name, const QString &path, const QString &uid, const QByteArray &ifMatch)
    {
        m_plan.uploads.push_back({name, path, uid, ifMatch});
    }
    void uploadNew(const QByteArray &name)
    {
        const QString uid = m_in.newUid();
        upload(name, newPath(uid), uid, QByteArray());
    }
    void keepAside(const QByteArray &name, KeptAside::Side side, const QByteArray &vcard)
    {
        m_plan.asides.push_back({name, side, vcard});
    }
    void dropFromBook(const QByteArray &name) { m_plan.leaving.insert(name, m_in.book.value(name).hash()); }
    bool takeCard(const ServerCard &card, const QString &uid);
    // A change on both sides (`link` the tie, or null for a card new on the server with the
    // name of a person no card is tied to): the newer stays on both, the other is kept aside.
    void settleConflict(const ServerCard &card, const CardLink *link);

    const SyncInputs &m_in;
    SyncPlan m_plan;
    QSet<QByteArray> m_gained; // names the book gets
    QSet<QByteArray> m_tied;   // people of the book tied to a new card by their name
};

// The card's record into the book under a name no other person has.
bool Planner::takeCard(const ServerCard &card, const QString &uid)
{
    store::PersonRecord record = card.record;
    QByteArray name = card.name;
    bool shortened = card.shortened;
    if (nameTaken(name)) {
        const int nameBytes = store::fieldInfo(Field::Name).size - 1;
        name = exchange::numberedName(name, nameBytes, [this](const QByteArray &n) { return nameTaken(n); });
        if (name.isEmpty()) {
            m_plan.problems << QStringLiteral("%1: 이 카드에 줄 이름이 남지 않아 넣지 않았습니다")
                                   .arg(display(card.name));
            return false;
        }
        store::setPlainField(record, Field::Name, name);
        shortened = true;
    }
    m_gained.insert(name);
    m_plan.incoming.push_back(record);
    if (shortened)
        m_plan.shortened << QStringLiteral("%1 (%2)").arg(display(name), card.path);
    tie(name, {card.path, card.etag, uid.isEmpty() ? card.uid : uid, recordHash(record), shortened, name});
    return true;
}

void Planner::settleConflict(const ServerCard &card, const CardLink *link)
{
    const QByteArray &name = link ? link->name : card.name;
    const store::PersonRecord mine = m_in.bookRecord(name);
    if (serverIsNewer(mine, card)) {
        keepAside(name, KeptAside::Side::Book, exchange::vCardFromRecord(mine));
        dropFromBook(name);
        if (takeCard(card, link ? link->uid : QString()))
            ++m_plan.changedHere;
    } else if (!link && card.shortened) {
        // The book's person and a card it cannot hold exactly: both are kept.
        keepAside(name, KeptAside::Side::Server, card.vcard);
        tie(name, {card.path, card.etag, card.uid, m_in.book.value(name).hash(), true, name});
    } else {
        keepAside(name, KeptAside::Side::Server, card.vcard);
        const QString uid = link ? link->uid : (card.uid.isEmpty() ? m_in.newUid() : card.uid);
        upload(name, card.path, uid, card.etag);
    }
}

void Planner::decideTies()
{
    for (const CardLink &link : m_in.state.byName) {
        const auto local = m_in.book.constFind(link.name);
        const bool localGone = local == m_in.book.constEnd() || m_in.duplicates.contains(link.name);
        const bool localChanged = !localGone && local->hash() != link.hash;
        const bool remoteGone = !m_in.listed.contains(link.path);
        const auto fetched = m_in.fetched.constFind(link.path);
        const bool remoteChanged = fetched != m_in.fetched.constEnd();
        if (remoteChanged && !fetched->usable) {
            m_plan.problems << QStringLiteral("%1: 카드를 읽을 수 없어 그대로 두었습니다").arg(link.path);
            tie(link.name, link);
            continue;
        }
        if (!remoteChanged && !remoteGone) {
            if (localGone)
                m_plan.removals.push_back({link.name, link.path, link.etag});
            else if (localChanged)
                upload(link.name, link.path, link.uid, link.etag);
            else
                tie(link.name, link);
        } else if (remoteGone) {
            if (localChanged) {
                // changed here, removed there: the change stays and goes up again
                uploadNew(link.name);
            } else if (!localGone) {
                dropFromBook(link.name);
                ++m_plan.removedHere;
            }
        } else { // changed on the server
            const ServerCard &card = *fetched;
            if (localGone) {
                // removed here, changed there: the change stays
                if (takeCard(card, link.uid))
                    ++m_plan.addedHere;
            } else if (localChanged && recordHash(card.record) != local->hash()) {
                settleConflict(card, &link);
            } else if (localChanged) {
                // both sides hold the same person already
                tie(link.name, {link.path, card.etag, link.uid, local->hash(), false, link.name});
            } else {
                dropFromBook(link.name);
                if (takeCard(card, link.uid))
                    ++m_plan.changedHere;
            }
        }
    }
}

// Cards new on the server: a person of the book with the same name and no card is the same
// person (a first sync, or a sync cut off after its uploads).
void Planner::decideNewCards()
{
    QSet<QString> tiedPaths;
    for (const CardLink &link : m_in.state.byName)
        tiedPaths.insert(link.path);
    QStringList paths;
    for (auto it = m_in.fetched.constBegin(); it != m_in.fetched.constEnd(); ++it) {
        if (!tiedPaths.contains(it.key()))
            paths << it.key();
    }
    paths.sort();
    for (const QString &path : paths) {
        const ServerCard &card = m_in.fetched.value(path);
        if (!card.usable) {
            m_plan.problems << QStringLiteral("%1: 카드에 이름, 회사, 전자 메일 주소, 번호가 하나도 없거나 "
                                              "읽을 수 없어 넣지 않았습니다")
                                   .arg(path);
            continue;
        }
        const auto local = m_in.book.constFind(card.name);
        const bool untied = local != m_in.book.constEnd() && !m_in.state.byName.contains(card.name)
            && !m_tied.contains(card.name) && !m_in.duplicates.contains(card.name);
        if (!untied) {
            if (takeCard(card, QString()))
                ++m_plan.addedHere;
            continue;
        }
        m_tied.insert(card.name);
        if (recordHash(card.record) == local->hash())
            tie(card.name, {path, card.etag, card.uid, local->hash(), card.shortened, card.name});
        else
            settleConflict(card, nullptr);
    }
}

void Planner::decideNewPeople()
{
    for (auto it = m_in.book.constBegin(); it != m_in.book.constEnd(); ++it) {
        if (m_in.state.byName.contains(it.key()) || m_tied.contains(it.key())
            || m_in.duplicates.contains(it.key()))
            continue;
        uploadNew(it.key());
    }
}

} // namespace

void BookPerson::setHash(const QByteArray &hexHash)
{
    const QByteArray bytes = QByteArray::fromHex(hexHash);
    std::memcpy(digest.data(), bytes.constData(), qMin<size_t>(digest.size(), size_t(bytes.size())));
}

SyncPlan planSync(const SyncInputs &inputs)
{
    return Planner(inputs).plan();
}

bool serverIsNewer(const store::PersonRecord &book, const ServerCard &card)
{
    const QDateTime mine = stampTime(store::fieldText(book, Field::Date));
    if (!card.revision.isValid())
        return false;
    if (!mine.isValid())
        return true;
    return card.revision > mine;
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

} // namespace vexal::sync
