#include "sync/SyncPlan.h"

#include "exchange/PeopleImport.h"
#include "exchange/VCard.h"
#include "store/RecordBuilder.h"
#include "text/Cp949.h"

#include <QRegularExpression>

#include <algorithm>
#include <cstring>

namespace vexal::sync {

using store::Field;

namespace {

QString display(const QByteArray &name)
{
    return text::fromCp949(name);
}

// Whether the card's record holds the book's person: every field but the save stamp alike,
// or the book's only the add dialog's default where the card holds nothing.
bool holdsSame(const store::PersonRecord &book, const store::PersonRecord &card)
{
    for (const store::FieldInfo &info : store::fieldTable()) {
        if (info.field == Field::Date)
            continue;
        const QByteArray mine = store::plainField(book, info.field);
        const QByteArray theirs = store::plainField(card, info.field);
        if (mine != theirs && !(isUntouchedDefault(info.field, mine) && theirs.isEmpty()))
            return false;
    }
    return true;
}

// The field digests without the name's and the save stamp's: what tells a renamed person.
QByteArray restOf(const QByteArray &digests)
{
    constexpr qsizetype size = kFieldDigestSize;
    if (digests.size() != qsizetype(store::kFieldCount) * size)
        return QByteArray();
    return digests.mid(size * (int(Field::Name) + 1), size * (int(Field::Date) - int(Field::Name) - 1));
}

// One run of the decisions: the inputs, and the plan as it grows.
class Planner {
public:
    explicit Planner(const SyncInputs &inputs) : m_in(inputs), m_links(inputs.state.byName)
    {
        m_plan.next = inputs.state;
        m_plan.next.byName.clear();
    }

    SyncPlan plan()
    {
        m_plan.next.refused.clear();
        for (auto it = m_in.state.refused.constBegin(); it != m_in.state.refused.constEnd(); ++it) {
            // refused before and unchanged since: refused again
            if (m_in.listed.value(it.key()) == it.value() && !it.value().isEmpty()
                && !m_in.fetched.contains(it.key()))
                m_plan.next.refused.insert(it.key(), it.value());
        }
        pairRenames();
        decideTies();
        decideNewCards();
        decideNewPeople();
        QStringList refused = m_plan.next.refused.keys();
        refused.sort();
        for (const QString &path : refused)
            m_plan.refused << QStringLiteral("%1: 카드에 이름, 회사, 전자 메일 주소, 번호가 하나도 없거나 "
                                             "읽을 수 없어 넣을 수 없습니다")
                                  .arg(path);
        return std::move(m_plan);
    }

private:
    void pairRenames();
    void decideTies();
    void decideTie(const CardLink &link);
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
    void tie(const QByteArray &name, const ServerCard &card, const QString &uid,
             const store::PersonRecord &record, bool shortened)
    {
        tie(name,
            {card.path, card.etag, uid, recordHash(record), shortened, name, fieldDigests(record), false});
    }
    void upload(const QByteArray &name, const QString &path, const QString &uid, const QByteArray &ifMatch,
                const CardLink *link);
    void uploadNew(const QByteArray &name, const CardLink *link = nullptr)
    {
        const QString uid = m_in.newUid();
        upload(name, newPath(uid), uid, QByteArray(), link);
    }
    void keepAside(const QByteArray &name, KeptAside::Side side, const QByteArray &vcard)
    {
        m_plan.asides.push_back({name, side, vcard});
    }
    void dropFromBook(const QByteArray &name) { m_plan.leaving.insert(name, m_in.book.value(name).hash()); }
    bool takeCard(const ServerCard &card, const QString &uid, bool replacing);
    // A change on both sides (`link` the tie, or null for a card new on the server with the
    // name of a person no card is tied to): the newer stays on both, the other is kept aside.
    void settleConflict(const ServerCard &card, const CardLink *link);

    const SyncInputs &m_in;
    SyncPlan m_plan;
    QHash<QByteArray, CardLink> m_links;         // the ties by the name the book holds now
    QHash<QByteArray, QByteArray> m_renamedFrom; // new name -> the name the tie was made under
    QSet<QByteArray> m_gained;                   // names the book gets
    QSet<QByteArray> m_tied;                     // people of the book tied to a new card by their name
};

void Planner::upload(const QByteArray &name, const QString &path, const QString &uid,
                     const QByteArray &ifMatch, const CardLink *link)
{
    const store::PersonRecord record = m_in.bookRecord(name);
    FieldSet withheld = 0;
    for (const store::FieldInfo &info : store::fieldTable()) {
        // A default the user chose since the last sync goes up; one never chosen does not.
        const bool chosen = link && !link->fields.isEmpty() && !link->fieldUnchanged(record, info.field);
        if (isUntouchedDefault(info.field, store::plainField(record, info.field)) && !chosen)
            withheld |= fieldBit(info.field);
    }
    if (link && link->shortened && !ifMatch.isEmpty() && !m_renamedFrom.contains(name))
        withheld |= fieldBit(Field::Name); // the name the book gave the card stays the book's
    m_plan.uploads.push_back({name, path, uid, ifMatch, withheld});
    if (link)
        m_plan.previous.insert(name, m_in.state.byName.value(m_renamedFrom.value(name, name), *link));
}

// The card's record into the book under a name no other person has; `replacing` a person the
// book held, it is stamped with the time the change came in.
bool Planner::takeCard(const ServerCard &card, const QString &uid, bool replacing)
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
    if (replacing && !m_in.arrivalStamp.isEmpty())
        store::setPlainField(record, Field::Date, text::toCp949(m_in.arrivalStamp));
    m_gained.insert(name);
    m_plan.incoming.push_back(record);
    if (shortened)
        m_plan.shortened << QStringLiteral("%1 (%2)").arg(display(name), card.path);
    tie(name, card, uid.isEmpty() ? card.uid : uid, record, shortened);
    return true;
}

void Planner::settleConflict(const ServerCard &card, const CardLink *link)
{
    const QByteArray &name = link ? link->name : card.name;
    const store::PersonRecord mine = m_in.bookRecord(name);
    if (serverIsNewer(mine, card)) {
        keepAside(name, KeptAside::Side::Book, exchange::vCardFromRecord(mine));
        dropFromBook(name);
        if (takeCard(card, link ? link->uid : QString(), true))
            ++m_plan.changedHere;
    } else if (!link && card.shortened) {
        // The book's person and a card it cannot hold exactly: both are kept.
        keepAside(name, KeptAside::Side::Server, card.vcard);
        tie(name, card, card.uid, mine, true);
    } else {
        keepAside(name, KeptAside::Side::Server, card.vcard);
        const QString uid = link ? link->uid : (card.uid.isEmpty() ? m_in.newUid() : card.uid);
        upload(name, card.path, uid, card.etag, link);
    }
}

// A person new in the book, as a renamed person is looked for: the digests of its fields and
// those that say something (neither blank nor the add dialog's default; not the name or stamp).
struct NewPerson {
    QByteArray name;
    QByteArray digests;
    FieldSet telling = 0;
};

NewPerson newPerson(const QByteArray &name, const store::PersonRecord &record)
{
    NewPerson p{name, fieldDigests(record), 0};
    for (const store::FieldInfo &info : store::fieldTable()) {
        const QByteArray text = store::plainField(record, info.field);
        if (info.field != Field::Name && info.field != Field::Date && !text.isEmpty()
            && !isUntouchedDefault(info.field, text))
            p.telling |= fieldBit(info.field);
    }
    return p;
}

// Whether the new person shares a telling field with what the tie last held.
bool sharesField(const NewPerson &p, const QByteArray &linkDigests)
{
    constexpr qsizetype size = kFieldDigestSize;
    for (int f = 0; f < store::kFieldCount; ++f) {
        if ((p.telling & (FieldSet(1) << f)) && linkDigests.size() >= (f + 1) * size
            && p.digests.mid(f * size, size) == linkDigests.mid(f * size, size))
            return true;
    }
    return false;
}

// A tied name the book no longer holds and a person new in the book whose other fields are
// what the last sync left (and say something) are one person, renamed; only a pairing that is
// one to one counts. A tied name gone that a new person may be (a field that says something
// shared, the rest alike though it says nothing, or a tie that cannot tell) leaves its card on
// the server; one that no new person can be is a removal.
void Planner::pairRenames()
{
    QList<CardLink> vanished;
    for (const CardLink &link : std::as_const(m_links)) {
        if (!m_in.book.contains(link.name) && !m_in.duplicates.contains(link.name) && !link.left
            && m_in.listed.contains(link.path))
            vanished << link;
    }
    if (vanished.isEmpty())
        return;
    std::sort(vanished.begin(), vanished.end(),
              [](const CardLink &a, const CardLink &b) { return a.name < b.name; });
    QList<NewPerson> people;
    for (auto it = m_in.book.constBegin(); it != m_in.book.constEnd(); ++it) {
        if (!m_links.contains(it.key()) && !m_in.duplicates.contains(it.key()))
            people << newPerson(it.key(), m_in.bookRecord(it.key()));
    }
    if (people.isEmpty())
        return;
    QHash<QByteArray, QList<qsizetype>> peopleByRest, vanishedByRest;
    for (qsizetype i = 0; i < people.size(); ++i) {
        if (people.at(i).telling)
            peopleByRest[restOf(people.at(i).digests)] << i;
    }
    for (qsizetype i = 0; i < vanished.size(); ++i)
        vanishedByRest[restOf(vanished.at(i).fields)] << i;
    QSet<qsizetype> paired; // of people
    for (const CardLink &link : std::as_const(vanished)) {
        const QByteArray rest = restOf(link.fields);
        const QList<qsizetype> matches = peopleByRest.value(rest);
        if (rest.isEmpty() || matches.size() != 1 || vanishedByRest.value(rest).size() != 1)
            continue;
        CardLink renamed = link;
        renamed.name = people.at(matches.first()).name;
        paired.insert(matches.first());
        m_links.remove(link.name);
        m_links.insert(renamed.name, renamed);
        m_renamedFrom.insert(renamed.name, link.name);
        m_plan.renamed << QStringLiteral("%1 -> %2").arg(display(link.name), display(renamed.name));
    }
    for (const CardLink &link : std::as_const(vanished)) {
        if (!m_links.contains(link.name))
            continue; // renamed
        bool maybe = false;
        for (qsizetype i = 0; i < people.size() && !maybe; ++i)
            maybe = !paired.contains(i)
                && (link.fields.isEmpty() || sharesField(people.at(i), link.fields)
                    || restOf(people.at(i).digests) == restOf(link.fields));
        if (!maybe)
            continue;
        m_links[link.name].left = true;
        m_plan.leftThere << QStringLiteral("%1 (%2)").arg(display(link.name), link.path);
    }
}

void Planner::decideTies()
{
    QList<QByteArray> names = m_links.keys();
    std::sort(names.begin(), names.end());
    for (const QByteArray &name : names)
        decideTie(m_links.value(name));
}

void Planner::decideTie(const CardLink &link)
{
    const auto local = m_in.book.constFind(link.name);
    const bool remoteGone = !m_in.listed.contains(link.path);
    if (m_in.duplicates.contains(link.name)) {
        // Which of the people of that name the card is cannot be told: the tie waits.
        if (!remoteGone)
            tie(link.name, link);
        return;
    }
    const bool localGone = local == m_in.book.constEnd();
    const bool localChanged = !localGone && local->hash() != link.hash;
    const auto fetched = m_in.fetched.constFind(link.path);
    const bool remoteChanged = fetched != m_in.fetched.constEnd();
    if (remoteChanged && !fetched->usable) {
        m_plan.problems << QStringLiteral("%1: 카드를 읽을 수 없어 그대로 두었습니다").arg(link.path);
        tie(link.name, link);
        return;
    }
    if (!remoteChanged && !remoteGone) {
        if (localGone && !link.left) {
            m_plan.removals.push_back({link.name, link.path, link.etag});
            m_plan.previous.insert(link.name, link);
        } else if (localChanged) {
            upload(link.name, link.path, link.uid, link.etag, &link);
        } else {
            tie(link.name, link);
        }
    } else if (remoteGone) {
        if (localChanged) {
            // changed here, removed there: the change stays and goes up again
            uploadNew(link.name, &link);
        } else if (!localGone) {
            dropFromBook(link.name);
            ++m_plan.removedHere;
        }
    } else { // changed on the server
        const ServerCard &card = *fetched;
        if (localGone) {
            // removed here, changed there: the change stays
            if (takeCard(card, link.uid, false))
                ++m_plan.addedHere;
        } else if (localChanged && !holdsSame(m_in.bookRecord(link.name), card.record)) {
            settleConflict(card, &link);
        } else if (localChanged) {
            // both sides hold the same person already
            tie(link.name, card, link.uid, m_in.bookRecord(link.name), link.shortened);
        } else {
            dropFromBook(link.name);
            if (takeCard(card, link.uid, true))
                ++m_plan.changedHere;
        }
    }
}

// Cards new on the server: a person of the book with the same name and no card is the same
// person (a first sync, or a sync cut off after its uploads).
void Planner::decideNewCards()
{
    QSet<QString> tiedPaths;
    for (const CardLink &link : std::as_const(m_links))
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
            m_plan.next.refused.insert(path, card.etag);
            continue;
        }
        const auto local = m_in.book.constFind(card.name);
        const bool untied = local != m_in.book.constEnd() && !m_links.contains(card.name)
            && !m_tied.contains(card.name) && !m_in.duplicates.contains(card.name);
        if (!untied) {
            if (takeCard(card, QString(), false))
                ++m_plan.addedHere;
            continue;
        }
        m_tied.insert(card.name);
        const store::PersonRecord mine = m_in.bookRecord(card.name);
        if (holdsSame(mine, card.record))
            tie(card.name, card, card.uid, mine, card.shortened);
        else
            settleConflict(card, nullptr);
    }
}

void Planner::decideNewPeople()
{
    QList<QByteArray> names = m_in.book.keys();
    std::sort(names.begin(), names.end());
    for (const QByteArray &name : names) {
        if (m_links.contains(name) || m_tied.contains(name) || m_in.duplicates.contains(name))
            continue;
        uploadNew(name);
    }
}

} // namespace

void BookPerson::setHash(const QByteArray &hexHash)
{
    const QByteArray bytes = QByteArray::fromHex(hexHash);
    std::memcpy(digest.data(), bytes.constData(), qMin<size_t>(digest.size(), size_t(bytes.size())));
}

bool isUntouchedDefault(store::Field field, const QByteArray &stored)
{
    if (field == Field::Name || field == Field::Date)
        return false;
    static const auto defaults = [] {
        std::array<QByteArray, store::kFieldCount> texts;
        const store::PersonInput untouched = store::untouchedInput();
        for (const store::FieldInfo &info : store::fieldTable())
            texts[size_t(info.field)] = text::toCp949(store::storedText(info.field, untouched[info.field]));
        return texts;
    }();
    const QByteArray &text = defaults[size_t(field)];
    return !text.isEmpty() && stored == text;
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
