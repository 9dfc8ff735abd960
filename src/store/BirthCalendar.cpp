#include "store/BirthCalendar.h"

namespace vexal::store {
namespace {

char *calendarByte(PersonRecord &record)
{
    return record.Birth + kBirthCalendarByte;
}

} // namespace

BirthCalendar birthCalendar(const PersonRecord &record)
{
    // A text that reaches the last byte leaves no room for a marker.
    if (record.Birth[kBirthCalendarByte - 1] != '\0')
        return BirthCalendar::Solar;
    switch (record.Birth[kBirthCalendarByte]) {
    case kLunarMark:
        return BirthCalendar::Lunar;
    case kLeapMonthMark:
        return BirthCalendar::LunarLeapMonth;
    default:
        return BirthCalendar::Solar;
    }
}

void setBirthCalendar(PersonRecord &record, BirthCalendar calendar)
{
    if (record.Birth[kBirthCalendarByte - 1] != '\0')
        return;
    char mark = '\0';
    if (calendar == BirthCalendar::Lunar)
        mark = kLunarMark;
    else if (calendar == BirthCalendar::LunarLeapMonth)
        mark = kLeapMonthMark;
    *calendarByte(record) = mark;
}

bool birthCalendarByName(const QString &name, BirthCalendar *calendar)
{
    const QString n = name.trimmed();
    if (n.isEmpty() || n == QStringLiteral("양력"))
        *calendar = BirthCalendar::Solar;
    else if (n == QStringLiteral("음력"))
        *calendar = BirthCalendar::Lunar;
    else if (n == QStringLiteral("윤달"))
        *calendar = BirthCalendar::LunarLeapMonth;
    else
        return false;
    return true;
}

} // namespace vexal::store
