#include "birthdays/UpcomingBirthdays.h"

#include "io/RecordReader.h"
#include "text/Cp949.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace vexal::birthdays {
namespace {

constexpr int kScanBlock = 1024;
constexpr int kFetchAhead = 8;

} // namespace

io::Status
forEachBirthday(const QString &dbzPath,
                const std::function<void(qint64, const store::PersonRecord &, const Birthday &)> &take,
                const std::function<void()> &left, io::Pump *pump)
{
    io::RecordReader reader(dbzPath, store::kRecordSize, kScanBlock);
    if (io::Status s = reader.open(); !s)
        return s;
    qint64 index = 0;
    qint64 count = 0;
    while (const char *data = reader.nextRecords(kScanBlock, &count)) {
        for (qint64 i = 0; i < count; ++i, ++index) {
            // The birthday of a record a few ahead is fetched from memory meanwhile.
            if (i + kFetchAhead < count)
                __builtin_prefetch(data + (i + kFetchAhead) * store::kRecordSize
                                   + offsetof(store::PersonRecord, Birth));
            // A record is nothing but bytes (alignment 1): read where it lies.
            const auto &record =
                *reinterpret_cast<const store::PersonRecord *>(data + i * store::kRecordSize);
            Birthday birthday;
            if (readBirthday(record, &birthday) == BirthdayKind::Valid)
                take(index, record, birthday);
            else if (left)
                left();
        }
        if (pump)
            (*pump)();
    }
    return reader.status();
}

BirthdayList upcomingBirthdays(const QString &dbzPath, const QDate &today, int days, io::Pump *pump)
{
    BirthdayList list;
    LunarCalendar lunar;
    const int span = std::clamp(days, 0, kMostBirthdayDays);
    const QDate last = today.addDays(span);
    // The days left until each solar month and day in the window, the first time it comes
    // (-1: not in it); 29 February comes on 28 February in common years, as nextBirthday says.
    int daysUntil[13][32];
    std::fill(&daysUntil[0][0], &daysUntil[0][0] + 13 * 32, -1);
    for (int d = 0; d <= span; ++d) {
        const QDate date = today.addDays(d);
        int &slot = daysUntil[date.month()][date.day()];
        if (slot < 0)
            slot = d;
        if (date.month() == 2 && date.day() == 28 && !QDate::isLeapYear(date.year()) && daysUntil[2][29] < 0)
            daysUntil[2][29] = d;
    }
    std::vector<std::vector<UpcomingBirthday>> byDay(static_cast<size_t>(span) + 1);
    list.status = forEachBirthday(
        dbzPath,
        [&](qint64 index, const store::PersonRecord &record, const Birthday &birthday) {
            QDate date;
            if (birthday.isLunar()) {
                date = nextBirthday(birthday, today, lunar);
            } else if (const int d = daysUntil[birthday.month][birthday.day]; d >= 0) {
                date = today.addDays(d);
            }
            if (!date.isValid() || date > last)
                return;
            UpcomingBirthday person;
            person.index = index;
            person.name = store::fieldText(record, store::Field::Name);
            person.birthday = birthday;
            person.date = date;
            person.daysLeft = static_cast<int>(today.daysTo(date));
            person.age = ageOn(birthday, date, lunar);
            // One list a day, each in file order: no sort needed.
            byDay[static_cast<size_t>(person.daysLeft)].push_back(std::move(person));
        },
        [&] { ++list.leftOut; }, pump);
    if (!list.status)
        return list;
    size_t total = 0;
    for (const auto &day : byDay)
        total += day.size();
    list.people.reserve(total);
    for (auto &day : byDay)
        std::move(day.begin(), day.end(), std::back_inserter(list.people));
    return list;
}

QString leftOutText(qint64 leftOut)
{
    if (leftOut <= 0)
        return QString();
    return QStringLiteral("생일이 비었거나 없는 날짜인 %1명은 목록에 없습니다.").arg(leftOut);
}

QString soonBirthdaysText(const BirthdayList &list)
{
    QStringList today;
    QStringList tomorrow;
    for (const UpcomingBirthday &p : list.people) {
        if (p.daysLeft == 0)
            today << QStringLiteral("%1 님").arg(p.name);
        else if (p.daysLeft == 1)
            tomorrow << QStringLiteral("%1 님").arg(p.name);
    }
    QStringList sentences;
    if (!today.isEmpty())
        sentences << QStringLiteral("오늘은 %1의 생일입니다.").arg(today.join(QStringLiteral(", ")));
    if (!tomorrow.isEmpty())
        sentences << QStringLiteral("내일은 %1의 생일입니다.").arg(tomorrow.join(QStringLiteral(", ")));
    return sentences.join(QLatin1Char(' '));
}

QString daysLeftText(int daysLeft)
{
    if (daysLeft == 0)
        return QStringLiteral("오늘");
    if (daysLeft == 1)
        return QStringLiteral("내일");
    return QStringLiteral("%1일 후").arg(daysLeft);
}

} // namespace vexal::birthdays
