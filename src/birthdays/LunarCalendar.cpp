#include "birthdays/LunarCalendar.h"

#include <unicode/calendar.h>
#include <unicode/gregocal.h>
#include <unicode/timezone.h>

namespace vexal::birthdays {

struct LunarCalendar::Icu {
    std::unique_ptr<icu::Calendar> dangi;
    std::unique_ptr<icu::Calendar> gregorian;
};

namespace {

// Both calendars count whole days at Greenwich, so that a day of the one is a day of the other.
std::unique_ptr<icu::Calendar> makeCalendar(const char *locale)
{
    UErrorCode error = U_ZERO_ERROR;
    std::unique_ptr<icu::Calendar> calendar(
        icu::Calendar::createInstance(icu::TimeZone::getGMT()->clone(), icu::Locale(locale), error));
    if (U_FAILURE(error))
        return nullptr;
    return calendar;
}

} // namespace

LunarCalendar::LunarCalendar() = default;

LunarCalendar::~LunarCalendar() = default;

LunarCalendar::Icu &LunarCalendar::icu() const
{
    if (!m_icu) {
        m_icu = std::make_unique<Icu>();
        m_icu->dangi = makeCalendar("ko_KR@calendar=dangi");
        m_icu->gregorian = makeCalendar("en_US@calendar=gregorian");
        if (m_icu->dangi && qstrcmp(m_icu->dangi->getType(), "dangi") != 0)
            m_icu->dangi.reset();
    }
    return *m_icu;
}

bool LunarCalendar::isAvailable() const
{
    const Icu &calendars = icu();
    return calendars.dangi && calendars.gregorian;
}

QDate LunarCalendar::solarDate(int year, const LunarDay &day)
{
    if (day.month < 1 || day.month > 12 || day.day < 1 || day.day > 30 || year < 1 || year > 9999)
        return QDate();
    const qint64 key =
        (static_cast<qint64>(year) * 13 + day.month) * 64 + day.day * 2 + (day.leapMonth ? 1 : 0);
    if (const auto known = m_known.constFind(key); known != m_known.constEnd())
        return *known;
    const QDate date = computeSolarDate(year, day);
    m_known.insert(key, date);
    return date;
}

QDate LunarCalendar::computeSolarDate(int year, const LunarDay &day)
{
    if (!isAvailable())
        return QDate();
    icu::Calendar &dangi = *m_icu->dangi;
    icu::Calendar &gregorian = *m_icu->gregorian;
    UErrorCode error = U_ZERO_ERROR;

    // The lunar year that begins in `year` is the one that holds the middle of it: 설날 falls
    // between 21 January and 20 February.
    gregorian.clear();
    gregorian.set(year, UCAL_JULY, 1);
    dangi.setTime(gregorian.getTime(error), error);
    const int32_t lunarYear = dangi.get(UCAL_EXTENDED_YEAR, error);

    // The first day of the month asked for; a leap month the year lacks is the ordinary one
    // (ICU would move it on otherwise).
    auto firstOfMonth = [&](bool leap) {
        dangi.clear();
        dangi.set(UCAL_EXTENDED_YEAR, lunarYear);
        dangi.set(UCAL_MONTH, day.month - 1);
        dangi.set(UCAL_IS_LEAP_MONTH, leap ? 1 : 0);
        dangi.set(UCAL_DATE, 1);
        const UDate when = dangi.getTime(error);
        dangi.setTime(when, error);
        return dangi.get(UCAL_MONTH, error) == day.month - 1
            && (dangi.get(UCAL_IS_LEAP_MONTH, error) != 0) == leap;
    };
    if (!firstOfMonth(day.leapMonth) && (!day.leapMonth || !firstOfMonth(false)))
        return QDate();
    const int32_t lastDay = dangi.getActualMaximum(UCAL_DATE, error);
    dangi.set(UCAL_DATE, std::min<int32_t>(day.day, lastDay));
    gregorian.setTime(dangi.getTime(error), error);
    const QDate date(gregorian.get(UCAL_EXTENDED_YEAR, error), gregorian.get(UCAL_MONTH, error) + 1,
                     gregorian.get(UCAL_DATE, error));
    return U_FAILURE(error) ? QDate() : date;
}

QDate LunarCalendar::nextSolarDate(const LunarDay &day, const QDate &from, int *lunarYear)
{
    // A lunar year begins in the solar year before `from`'s, in it, or in the one after, and
    // its `day` may fall in `from`'s year in each case.
    for (int year = from.year() - 1; year <= from.year() + 1; ++year) {
        const QDate date = solarDate(year, day);
        if (!date.isValid())
            return QDate();
        if (date >= from) {
            if (lunarYear)
                *lunarYear = year;
            return date;
        }
    }
    return QDate();
}

} // namespace vexal::birthdays
