#pragma once

#include <QDate>
#include <QHash>

#include <memory>

namespace vexal::birthdays {

// A day of the Korean lunar calendar, without its year.
struct LunarDay {
    int month = 1; // 1 .. 12
    bool leapMonth = false;
    int day = 1; // 1 .. 30
};

// Korean lunar dates as solar ones, by ICU's "dangi" calendar.
//
// A lunar day that a year lacks is moved by one rule: a leap month (윤달) that the year does
// not have is the ordinary month of that number, and a 30th in a month of 29 days is that
// month's last day, the 29th. So every lunar birthday falls once in each lunar year.
//
// Not for use on two threads at once. Results are kept, so that a list of many people asks
// ICU once for each day of the year.
class LunarCalendar {
public:
    LunarCalendar();
    ~LunarCalendar();
    LunarCalendar(const LunarCalendar &) = delete;
    LunarCalendar &operator=(const LunarCalendar &) = delete;

    // False when ICU has no dangi calendar; every date is then invalid.
    bool isAvailable() const;

    // The solar date of `day` in the lunar year that begins (설날) in solar year `year`;
    // invalid for a day outside 1 .. 12 and 1 .. 30, or a year ICU cannot count.
    QDate solarDate(int year, const LunarDay &day);

    // The first solar date on or after `from` that is `day` of some lunar year, with the
    // solar year in which that lunar year begins in `*lunarYear` (when given).
    QDate nextSolarDate(const LunarDay &day, const QDate &from, int *lunarYear = nullptr);

private:
    QDate computeSolarDate(int year, const LunarDay &day);

    struct Icu;
    // ICU's calendars, made when first asked for: most books hold no lunar birthday, and
    // making them costs more than reading a small book.
    Icu &icu() const;
    mutable std::unique_ptr<Icu> m_icu;
    QHash<qint64, QDate> m_known; // by year and day
};

} // namespace vexal::birthdays
