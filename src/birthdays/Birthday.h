#pragma once

#include "birthdays/LunarCalendar.h"
#include "store/BirthCalendar.h"
#include "store/PersonRecord.h"

#include <QByteArray>
#include <QDate>
#include <QString>

namespace vexal::birthdays {

// A stored birthday: the date of the text "1990년03월05일" and the calendar it is counted by.
struct Birthday {
    int year = 0; // 0 when the text leaves the year blank ("    년03월05일")
    int month = 0;
    int day = 0;
    store::BirthCalendar calendar = store::BirthCalendar::Solar;

    bool isLunar() const { return calendar != store::BirthCalendar::Solar; }
    LunarDay lunarDay() const { return {month, calendar == store::BirthCalendar::LunarLeapMonth, day}; }
};

enum class BirthdayKind {
    Valid,
    Blank,      // the untouched mask "    년  월  일" (or nothing at all)
    Impossible, // no such date ("2023년02월30일", "1990년13월01일", a half-filled mask)
};

// Reads the birthday of the plain (unscrambled) CP949 text of the Birth field. A solar date
// must exist (29 February only in a leap year, or with the year blank); a lunar one needs a
// month 1 .. 12 and a day 1 .. 30.
BirthdayKind readBirthday(const QByteArray &plainBirth, store::BirthCalendar calendar, Birthday *birthday);
// The same for a stored record.
BirthdayKind readBirthday(const store::PersonRecord &record, Birthday *birthday);

// The first solar date on or after `from` on which the birthday falls. A solar 29 February is
// kept on 28 February in common years; lunar birthdays follow LunarCalendar's rule.
QDate nextBirthday(const Birthday &birthday, const QDate &from, LunarCalendar &lunar);

// The age the person turns on `occurrence` (a date nextBirthday gave), counted by the birth
// year: for a lunar birthday, by the lunar year. 0 when the year is blank or not before.
int ageOn(const Birthday &birthday, const QDate &occurrence, LunarCalendar &lunar);

// "음력 3월 5일", "음력 윤2월 1일"; empty for a solar birthday.
QString lunarText(const Birthday &birthday);

// The day of the week of `date` in one letter: "월", "화", ... "일".
QString weekdayText(const QDate &date);

} // namespace vexal::birthdays
