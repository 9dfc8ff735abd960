#include "birthdays/UpcomingBirthdays.h"

#include "io/RecordReader.h"
#include "text/Cp949.h"

#include <algorithm>
#include <cstring>

namespace vexal::birthdays {
namespace {

constexpr int kScanBlock = 1024;

} // namespace

io::Status
forEachBirthday(const QString &dbzPath,
                const std::function<void(qint64, const store::PersonRecord &, const Birthday &)> &take,
                const std::function<void()> &left, io::Pump *pump)
{
    io::RecordReader reader(dbzPath, store::kRecordSize, kScanBlock);
    if (io::Status s = reader.open(); !s)
        return s;
    store::PersonRecord record;
    qint64 index = 0;
    qint64 count = 0;
    while (const char *data = reader.nextRecords(kScanBlock, &count)) {
        for (qint64 i = 0; i < count; ++i, ++index) {
            std::memcpy(&record, data + i * store::kRecordSize, sizeof record);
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
    const QDate last = today.addDays(std::max(days, 0));
    list.status = forEachBirthday(
        dbzPath,
        [&](qint64 index, const store::PersonRecord &record, const Birthday &birthday) {
            const QDate date = nextBirthday(birthday, today, lunar);
            if (!date.isValid() || date > last)
                return;
            UpcomingBirthday person;
            person.index = index;
            person.name = store::fieldText(record, store::Field::Name);
            person.birthday = birthday;
            person.date = date;
            person.daysLeft = static_cast<int>(today.daysTo(date));
            person.age = ageOn(birthday, date, lunar);
            list.people.push_back(person);
        },
        [&] { ++list.leftOut; }, pump);
    if (!list.status) {
        list.people.clear();
        return list;
    }
    std::stable_sort(
        list.people.begin(), list.people.end(),
        [](const UpcomingBirthday &a, const UpcomingBirthday &b) { return a.daysLeft < b.daysLeft; });
    return list;
}

QString leftOutText(qint64 leftOut)
{
    if (leftOut <= 0)
        return QString();
    return QStringLiteral("생일이 비었거나 없는 날짜인 %1명은 목록에 없습니다.").arg(leftOut);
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
