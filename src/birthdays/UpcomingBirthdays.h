#pragma once

#include "birthdays/Birthday.h"
#include "io/Pump.h"
#include "io/Status.h"

#include <QDate>
#include <QString>

#include <functional>
#include <vector>

namespace vexal::birthdays {

// How many days ahead the list of coming birthdays looks unless the settings say otherwise.
constexpr int kDefaultBirthdayDays = 30;
// The most days it looks ahead: a year, so that each birthday comes at most once.
constexpr int kMostBirthdayDays = 366;

// One person whose birthday comes within the days asked for.
struct UpcomingBirthday {
    qint64 index = 0; // the record's place in the DBZ file
    QString name;
    Birthday birthday;
    QDate date;       // the solar date it falls on
    int daysLeft = 0; // 0 today, 1 tomorrow, ...
    int age = 0;      // the age turned on `date` (0 when the year is blank)
};

struct BirthdayList {
    io::Status status = io::Status::success();
    std::vector<UpcomingBirthday> people; // soonest first, then in file order
    qint64 leftOut = 0;                   // birthdays left blank or impossible dates
};

// The people of the DBZ file `dbzPath` whose birthday falls from `today` up to `days` days
// later (both included; at most kMostBirthdayDays), read once: a large book by two threads at
// once, one from each end. Memory grows with the people listed only.
BirthdayList upcomingBirthdays(const QString &dbzPath, const QDate &today, int days,
                               io::Pump *pump = nullptr);

// The line under the list about the birthdays left out ("생일이 비었거나 없는 날짜인 3명은
// 목록에 없습니다."); empty when there are none.
QString leftOutText(qint64 leftOut);

// The start-up's line for the status bar: whose birthday is today and whose tomorrow
// ("오늘은 김민준 님의 생일입니다. 내일은 이서연 님, 박지호 님의 생일입니다."); empty when
// nobody's is. `list` as upcomingBirthdays gives it for one day ahead.
QString soonBirthdaysText(const BirthdayList &list);

// "오늘", "내일", "3일 후".
QString daysLeftText(int daysLeft);

// Reads every record of the DBZ file `dbzPath` front to back and calls `take` with its place,
// the record (scrambled) and its birthday when valid, `left` for every other. Stops at the first
// read error, which it returns.
io::Status
forEachBirthday(const QString &dbzPath,
                const std::function<void(qint64, const store::PersonRecord &, const Birthday &)> &take,
                const std::function<void()> &left, io::Pump *pump);

} // namespace vexal::birthdays
