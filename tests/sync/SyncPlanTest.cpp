// The sync's decisions, case by case: one person ("홍길동") as the book, the last sync's tie and
// the server each hold it, and the plan that comes of it.
#include "sync/SyncPlan.h"

#include "TestBook.h"
#include "store/PersonRecord.h"
#include "text/Cp949.h"

#include <QStringList>

#include <cctype>
#include <ostream>

#include <gtest/gtest.h>

using namespace vexal::sync;
using vexal::store::Field;
using vexal::store::PersonRecord;

namespace {

const QString kBookPath = QStringLiteral("/book/");
const QString kCardPath = QStringLiteral("/book/a.vcf");
const QByteArray kEtag = "\"e1\"";        // the card as the last sync left it
const QByteArray kChangedEtag = "\"e2\""; // the card after a change on the server
const QString kName = QStringLiteral("홍길동");
const QString kOther = QStringLiteral("김철수");
const QString kRenamed = QStringLiteral("홍길동님");

// The book's side of the case.
enum class Book {
    Absent,  // not in the book (removed, or never there)
    Same,    // as the last sync left it
    Changed, // edited since
    Twice,   // held by two people of the book
    // renamed to 홍길동님 (restamped): the rest as the last sync left it; with a memo written too;
    // with a tie written before the field digests; removed, and 홍길동님 with another number added
    Renamed,
    RenamedAndChanged,
    RenamedUnknown,
    Replaced,
    BookNamed,    // the tie holds a name the book gave the card (numbered); the phone edited
    Defaults,     // edited, the sex and the car left at the add dialog's "남자" and "없다"
    ChoseDefault, // edited, the sex set to "남자" where the last sync left "여자"
};

// The server's side of the case.
enum class Server {
    Absent,        // not listed (removed, or never there)
    Same,          // listed with the ETag the tie holds
    Changed,       // listed with another ETag and fetched: another phone number
    AsBook,        // changed to exactly what the book's edit made
    AsBookBlank,   // changed to what the book's edit made, saying nothing of sex and car
    AsBookAnyTime, // changed to what the book's edit made but for the save stamp
    Unreadable,    // changed to a card that gives no record
    Shortened,     // changed, and the book can hold it only closely
    OtherPersonOf, // a card new on the server naming the person tied to another card (김철수)
};

struct Times {
    QString bookStamp; // the book's save stamp of its edit
    QString revision;  // the server card's REV
};

const Times kServerNewer{QStringLiteral("2021년 3월 1일 9시 0분 0초 "), QStringLiteral("20210302T000000Z")};
const Times kBookNewer{QStringLiteral("2021년 3월 3일 9시 0분 0초 "), QStringLiteral("20210302T000000Z")};
const Times kSameTime{QStringLiteral("2021년 3월 2일 9시 0분 0초 "),
                      QDateTime(QDate(2021, 3, 2), QTime(9, 0), Qt::LocalTime)
                          .toUTC()
                          .toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"))};
const Times kNoRevision{kServerNewer.bookStamp, QString()};
const Times kUnreadableStamp{QStringLiteral("어제"), kBookNewer.revision};

struct PlanCase {
    const char *what;
    bool tied; // the last sync tied the person to kCardPath
    Book book;
    Server server;
    Times times;
    const char *plan; // summary() of the plan
};

void PrintTo(const PlanCase &c, std::ostream *os)
{
    *os << c.what;
}

QByteArray cp949(const QString &text)
{
    return vexal::text::toCp949(text);
}

PersonRecord person(const QString &name, const QString &phone, const QString &stamp)
{
    PersonRecord record{};
    vexal::store::setPlainField(record, Field::Name, cp949(name));
    vexal::store::setPlainField(record, Field::Phone, cp949(phone));
    vexal::store::setPlainField(record, Field::Date, cp949(stamp));
    return record;
}

// The person as the last sync left it on both sides.
PersonRecord synced()
{
    return person(kName, QStringLiteral("02-111-1111"), QStringLiteral("2020년 1월 1일 0시 0분 0초 "));
}

PersonRecord with(PersonRecord record, std::initializer_list<std::pair<Field, QString>> values)
{
    for (const auto &[field, value] : values)
        vexal::store::setPlainField(record, field, cp949(value));
    return record;
}

BookPerson bookPerson(const PersonRecord &record)
{
    BookPerson p;
    p.setHash(recordHash(record));
    return p;
}

ServerCard card(const QString &path, const PersonRecord &record, const QString &revision)
{
    ServerCard c;
    c.path = path;
    c.etag = kChangedEtag;
    c.vcard = "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:server\r\nEND:VCARD\r\n";
    c.uid = QStringLiteral("server-uid");
    c.revision = revisionTime(revision);
    c.record = record;
    c.name = vexal::store::plainField(record, Field::Name);
    c.usable = true;
    return c;
}

// The inputs of one case; `records` gets the book's records by name, for bookRecord.
SyncInputs inputsOf(const PlanCase &c, QHash<QByteArray, PersonRecord> *records)
{
    SyncInputs in;
    in.bookPath = kBookPath;
    in.newUid = [n = 0]() mutable { return QStringLiteral("u%1").arg(++n); };
    PersonRecord base = synced();
    if (c.book == Book::Defaults || c.book == Book::ChoseDefault) {
        const QString sex = c.book == Book::Defaults ? QStringLiteral("남자") : QStringLiteral("여자");
        base = with(base, {{Field::Sex, sex}, {Field::Cars, QStringLiteral("없다")}});
    }
    PersonRecord edited = person(kName, QStringLiteral("02-222-2222"), c.times.bookStamp);
    PersonRecord mine = base;
    switch (c.book) {
    case Book::Changed:
    case Book::BookNamed:
        mine = edited;
        break;
    case Book::Renamed:
    case Book::RenamedUnknown:
        mine = with(base, {{Field::Name, kRenamed}, {Field::Date, c.times.bookStamp}});
        break;
    case Book::RenamedAndChanged:
        mine = with(base, {{Field::Name, kRenamed}, {Field::Memo, QStringLiteral("memo")}});
        break;
    case Book::Replaced:
        mine = with(edited, {{Field::Name, kRenamed}});
        break;
    case Book::Defaults:
    case Book::ChoseDefault:
        edited = with(edited, {{Field::Sex, QStringLiteral("남자")}, {Field::Cars, QStringLiteral("없다")}});
        mine = edited;
        break;
    default:
        break;
    }
    const QByteArray name = cp949(kName);
    if (c.tied)
        in.state.byName.insert(name,
                               {kCardPath, kEtag, QStringLiteral("tie-uid"), recordHash(base),
                                c.book == Book::BookNamed, name,
                                c.book == Book::RenamedUnknown ? QByteArray() : fieldDigests(base), false});
    if (c.book != Book::Absent) {
        const QByteArray mineName = vexal::store::plainField(mine, Field::Name);
        in.book.insert(mineName, bookPerson(mine));
        records->insert(mineName, mine);
        if (c.book == Book::Twice)
            in.duplicates.insert(mineName);
    }
    switch (c.server) {
    case Server::Absent:
        break;
    case Server::Same:
        in.listed.insert(kCardPath, kEtag);
        break;
    case Server::Changed:
    case Server::AsBook:
    case Server::AsBookBlank:
    case Server::AsBookAnyTime:
    case Server::Unreadable:
    case Server::Shortened: {
        PersonRecord theirs = person(kName, QStringLiteral("02-333-3333"), c.times.revision);
        if (c.server == Server::AsBook)
            theirs = edited;
        if (c.server == Server::AsBookAnyTime)
            theirs = with(edited, {{Field::Date, QStringLiteral("2019년 1월 1일 0시 0분 0초 ")}});
        if (c.server == Server::AsBookBlank)
            theirs = with(edited, {{Field::Sex, QString()}, {Field::Cars, QString()}});
        ServerCard fetched = card(kCardPath, theirs, c.times.revision);
        fetched.usable = c.server != Server::Unreadable;
        fetched.shortened = c.server == Server::Shortened;
        in.listed.insert(kCardPath, kChangedEtag);
        in.fetched.insert(kCardPath, fetched);
        break;
    }
    case Server::OtherPersonOf: {
        // 김철수 is tied to kCardPath and unchanged; a new card names 김철수 too.
        const PersonRecord other = person(kOther, QStringLiteral("02-444-4444"), c.times.bookStamp);
        const QByteArray otherName = cp949(kOther);
        in.state.byName.insert(otherName,
                               {kCardPath, kEtag, QStringLiteral("other-uid"), recordHash(other), false,
                                otherName, fieldDigests(other), false});
        in.book.insert(otherName, bookPerson(other));
        in.listed.insert(kCardPath, kEtag);
        const QString path = QStringLiteral("/book/b.vcf");
        in.listed.insert(path, kChangedEtag);
        in.fetched.insert(
            path,
            card(path, person(kOther, QStringLiteral("02-555-5555"), c.times.revision), c.times.revision));
        break;
    }
    }
    in.bookRecord = [records](const QByteArray &n) { return records->value(n); };
    return in;
}

QString nameOf(const QByteArray &name)
{
    return vexal::text::fromCp949(name);
}

// The plan in a line: what goes up and is removed on the server, what the book gets and
// loses, what is kept aside, the ties that stand, the counts, and the lists.
QString summary(const SyncPlan &plan)
{
    QStringList parts;
    for (const CardRemoval &r : plan.removals)
        parts << QStringLiteral("rm %1 %2@%3").arg(nameOf(r.name), r.path, QString::fromLatin1(r.etag));
    for (const CardUpload &u : plan.uploads) {
        QStringList kept;
        for (const vexal::store::FieldInfo &info : vexal::store::fieldTable()) {
            if (u.withheld & fieldBit(info.field))
                kept << QString::fromLatin1(info.name);
        }
        parts << QStringLiteral("up %1 %2@%3 uid=%4%5")
                     .arg(nameOf(u.name), u.path,
                          u.ifMatch.isEmpty() ? QStringLiteral("new") : QString::fromLatin1(u.ifMatch), u.uid,
                          kept.isEmpty() ? QString()
                                         : QStringLiteral(" keeps ") + kept.join(QLatin1Char(',')));
    }
    for (const PersonRecord &r : plan.incoming)
        parts << QStringLiteral("in %1").arg(nameOf(vexal::store::plainField(r, Field::Name)));
    QStringList leaving;
    for (auto it = plan.leaving.constBegin(); it != plan.leaving.constEnd(); ++it)
        leaving << QStringLiteral("out %1").arg(nameOf(it.key()));
    leaving.sort();
    parts << leaving;
    for (const KeptAside &a : plan.asides)
        parts << QStringLiteral("aside %1 %2")
                     .arg(nameOf(a.name),
                          a.side == KeptAside::Side::Book ? QStringLiteral("book")
                                                          : QStringLiteral("server"));
    QStringList ties;
    for (const CardLink &link : plan.next.byName)
        ties << QStringLiteral("tie %1 %2@%3%4%5")
                    .arg(nameOf(link.name), link.path, QString::fromLatin1(link.etag),
                         link.shortened ? QStringLiteral(" shortened") : QString(),
                         link.left ? QStringLiteral(" left") : QString());
    ties.sort();
    parts << ties;
    if (plan.addedHere)
        parts << QStringLiteral("added %1").arg(plan.addedHere);
    if (plan.changedHere)
        parts << QStringLiteral("changed %1").arg(plan.changedHere);
    if (plan.removedHere)
        parts << QStringLiteral("removed %1").arg(plan.removedHere);
    if (!plan.shortened.isEmpty())
        parts << QStringLiteral("shortened %1").arg(plan.shortened.size());
    if (!plan.problems.isEmpty())
        parts << QStringLiteral("problems %1").arg(plan.problems.size());
    if (!plan.refused.isEmpty())
        parts << QStringLiteral("refused %1").arg(plan.refused.size());
    if (!plan.renamed.isEmpty())
        parts << QStringLiteral("renamed %1").arg(plan.renamed.join(QLatin1Char(',')));
    if (!plan.leftThere.isEmpty())
        parts << QStringLiteral("left there %1").arg(plan.leftThere.join(QLatin1Char(',')));
    return parts.join(QStringLiteral("; "));
}

class SyncPlanCase : public ::testing::TestWithParam<PlanCase> { };

// A change on both sides won by the server's card (the book's person kept aside), and by the
// book's person (the server's card kept aside, the person sent over it).
const char *const kServerWins =
    "in 홍길동; out 홍길동; aside 홍길동 book; tie 홍길동 /book/a.vcf@\"e2\"; changed 1";
const char *const kBookWins = "up 홍길동 /book/a.vcf@\"e2\" uid=tie-uid; aside 홍길동 server";

const PlanCase kCases[] = {
    {"unchanged", true, Book::Same, Server::Same, kServerNewer, "tie 홍길동 /book/a.vcf@\"e1\""},
    {"changed in the book", true, Book::Changed, Server::Same, kServerNewer,
     "up 홍길동 /book/a.vcf@\"e1\" uid=tie-uid"},
    {"changed on the server", true, Book::Same, Server::Changed, kServerNewer,
     "in 홍길동; out 홍길동; tie 홍길동 /book/a.vcf@\"e2\"; changed 1"},
    {"removed in the book", true, Book::Absent, Server::Same, kServerNewer, "rm 홍길동 /book/a.vcf@\"e1\""},
    {"removed on the server", true, Book::Same, Server::Absent, kServerNewer, "out 홍길동; removed 1"},
    {"removed on both", true, Book::Absent, Server::Absent, kServerNewer, ""},
    {"changed in the book, removed on the server", true, Book::Changed, Server::Absent, kServerNewer,
     "up 홍길동 /book/u1.vcf@new uid=u1"},
    {"removed in the book, changed on the server", true, Book::Absent, Server::Changed, kServerNewer,
     "in 홍길동; tie 홍길동 /book/a.vcf@\"e2\"; added 1"},
    {"changed on both, the server's newer", true, Book::Changed, Server::Changed, kServerNewer, kServerWins},
    {"changed on both, the book's newer", true, Book::Changed, Server::Changed, kBookNewer, kBookWins},
    {"changed on both at the same time", true, Book::Changed, Server::Changed, kSameTime, kBookWins},
    {"changed on both, the card without REV", true, Book::Changed, Server::Changed, kNoRevision, kBookWins},
    {"changed on both, the book's stamp unreadable", true, Book::Changed, Server::Changed, kUnreadableStamp,
     kServerWins},
    {"changed on both alike", true, Book::Changed, Server::AsBook, kServerNewer,
     "tie 홍길동 /book/a.vcf@\"e2\""},
    {"a tied card that cannot be read", true, Book::Changed, Server::Unreadable, kServerNewer,
     "tie 홍길동 /book/a.vcf@\"e1\"; problems 1"},
    {"new in the book", false, Book::Same, Server::Absent, kServerNewer, "up 홍길동 /book/u1.vcf@new uid=u1"},
    {"new in the book twice", false, Book::Twice, Server::Absent, kServerNewer, ""},
    {"new on the server", false, Book::Absent, Server::Changed, kServerNewer,
     "in 홍길동; tie 홍길동 /book/a.vcf@\"e2\"; added 1"},
    {"new on the server, not readable", false, Book::Absent, Server::Unreadable, kServerNewer, "refused 1"},
    {"new on the server, held closely", false, Book::Absent, Server::Shortened, kServerNewer,
     "in 홍길동; tie 홍길동 /book/a.vcf@\"e2\" shortened; added 1; shortened 1"},
    {"first pairing, alike", false, Book::Changed, Server::AsBook, kServerNewer,
     "tie 홍길동 /book/a.vcf@\"e2\""},
    {"first pairing, the server's newer", false, Book::Changed, Server::Changed, kServerNewer, kServerWins},
    {"first pairing, the book's newer", false, Book::Changed, Server::Changed, kBookNewer,
     "up 홍길동 /book/a.vcf@\"e2\" uid=server-uid; aside 홍길동 server"},
    {"first pairing, the book's newer, the card held closely", false, Book::Changed, Server::Shortened,
     kBookNewer, "aside 홍길동 server; tie 홍길동 /book/a.vcf@\"e2\" shortened"},
    {"new on the server under a name the book holds", false, Book::Absent, Server::OtherPersonOf,
     kServerNewer,
     "in 김철수 (2); tie 김철수 (2) /book/b.vcf@\"e2\" shortened; tie 김철수 /book/a.vcf@\"e1\"; added 1; "
     "shortened 1"},
    {"a tied name held twice, the card unchanged", true, Book::Twice, Server::Same, kServerNewer,
     "tie 홍길동 /book/a.vcf@\"e1\""},
    {"a tied name held twice, the card changed", true, Book::Twice, Server::Changed, kServerNewer,
     "tie 홍길동 /book/a.vcf@\"e1\""},
    {"renamed in the book", true, Book::Renamed, Server::Same, kServerNewer,
     "up 홍길동님 /book/a.vcf@\"e1\" uid=tie-uid; renamed 홍길동 -> 홍길동님"},
    {"renamed in the book, changed on the server, the server's newer", true, Book::Renamed, Server::Changed,
     kServerNewer,
     "in 홍길동; out 홍길동님; aside 홍길동님 book; tie 홍길동 /book/a.vcf@\"e2\"; changed 1; "
     "renamed 홍길동 -> 홍길동님"},
    {"renamed in the book, changed on the server, the book's newer", true, Book::Renamed, Server::Changed,
     kBookNewer,
     "up 홍길동님 /book/a.vcf@\"e2\" uid=tie-uid; aside 홍길동님 server; renamed 홍길동 -> 홍길동님"},
    {"renamed in the book, removed on the server", true, Book::Renamed, Server::Absent, kServerNewer,
     "up 홍길동님 /book/u1.vcf@new uid=u1"},
    {"renamed and changed in the book: the card is left", true, Book::RenamedAndChanged, Server::Same,
     kServerNewer,
     "up 홍길동님 /book/u1.vcf@new uid=u1; tie 홍길동 /book/a.vcf@\"e1\" left; left there 홍길동 "
     "(/book/a.vcf)"},
    {"renamed, the tie older than the field digests: the card is left", true, Book::RenamedUnknown,
     Server::Same, kServerNewer,
     "up 홍길동님 /book/u1.vcf@new uid=u1; tie 홍길동 /book/a.vcf@\"e1\" left; left there 홍길동 "
     "(/book/a.vcf)"},
    {"removed in the book, another person added", true, Book::Replaced, Server::Same, kServerNewer,
     "rm 홍길동 /book/a.vcf@\"e1\"; up 홍길동님 /book/u1.vcf@new uid=u1"},
    {"the book's own name for the card stays off it", true, Book::BookNamed, Server::Same, kServerNewer,
     "up 홍길동 /book/a.vcf@\"e1\" uid=tie-uid keeps Name"},
    {"the add dialog's defaults stay off the card", true, Book::Defaults, Server::Same, kServerNewer,
     "up 홍길동 /book/a.vcf@\"e1\" uid=tie-uid keeps Cars,Sex"},
    {"a default the user chose goes up", true, Book::ChoseDefault, Server::Same, kServerNewer,
     "up 홍길동 /book/a.vcf@\"e1\" uid=tie-uid keeps Cars"},
    {"new in the book with the add dialog's defaults", false, Book::Defaults, Server::Absent, kServerNewer,
     "up 홍길동 /book/u1.vcf@new uid=u1 keeps Cars,Sex"},
    {"first pairing, alike but for the book's defaults", false, Book::Defaults, Server::AsBookBlank,
     kServerNewer, "tie 홍길동 /book/a.vcf@\"e2\""},
    {"first pairing, alike but for the stamp, the card without REV", false, Book::Changed,
     Server::AsBookAnyTime, kNoRevision, "tie 홍길동 /book/a.vcf@\"e2\""},
};

} // namespace

TEST_P(SyncPlanCase, DecidesWhatEachSideGets)
{
    QHash<QByteArray, PersonRecord> records;
    const SyncPlan plan = planSync(inputsOf(GetParam(), &records));
    EXPECT_EQ(summary(plan), QString::fromUtf8(GetParam().plan));
}

INSTANTIATE_TEST_SUITE_P(Cases, SyncPlanCase, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<PlanCase> &info) {
                             std::string name;
                             for (const char *c = info.param.what; *c; ++c)
                                 name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                             return name;
                         });

// Once the book has what the plan gives it, the next sync finds nothing to do: the ties hold
// the records the book then holds and the ETags the server lists. (Where the plan sends to the
// server, the server's answers make the ties.)
TEST(SyncPlan, ABookSidePlanCarriedOutLeavesNothingToDo)
{
    for (const PlanCase &c : kCases) {
        SCOPED_TRACE(c.what);
        QHash<QByteArray, PersonRecord> records;
        SyncInputs in = inputsOf(c, &records);
        const SyncPlan plan = planSync(in);
        if (!plan.uploads.empty() || !plan.removals.empty() || !plan.problems.isEmpty()
            || !in.duplicates.isEmpty())
            continue;
        for (auto it = plan.leaving.constBegin(); it != plan.leaving.constEnd(); ++it) {
            in.book.remove(it.key());
            records.remove(it.key());
        }
        for (const PersonRecord &r : plan.incoming) {
            const QByteArray name = vexal::store::plainField(r, Field::Name);
            in.book.insert(name, bookPerson(r));
            records.insert(name, r);
        }
        in.state = plan.next;
        in.fetched.clear();
        const SyncPlan again = planSync(in);
        EXPECT_TRUE(again.uploads.empty() && again.removals.empty() && !again.changesBook()
                    && again.asides.isEmpty())
            << summary(again).toStdString();
    }
}
