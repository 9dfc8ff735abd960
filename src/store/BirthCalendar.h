#pragma once

#include "store/PersonRecord.h"

#include <QString>

namespace vexal::store {

// Which calendar a stored birthday is counted by. The birthday's text stays what every reader
// of the file sees ("1990년03월05일", fourteen CP949 bytes and a NUL); the last byte of the
// sixteen-byte field, which no text reaches, says the rest:
//
//   0x00 (or anything else)  solar, as every birthday stored before the marker existed
//   'L'  (0x4C)              lunar (음력), a month of its ordinary kind
//   'Y'  (0x59)              lunar, in the leap month (윤달) of that number
//
// The byte is stored as it is, not scrambled: it is no text. A birthday text of fifteen bytes
// fills the field up to its NUL, and such a birthday is solar.
enum class BirthCalendar { Solar, Lunar, LunarLeapMonth };

constexpr int kBirthCalendarByte = 15; // within the Birth field
constexpr char kLunarMark = 'L';
constexpr char kLeapMonthMark = 'Y';

BirthCalendar birthCalendar(const PersonRecord &record);

// Marks the record's birthday as counted by `calendar`; the text stays as it is. Does nothing
// when the text reaches the marker's byte.
void setBirthCalendar(PersonRecord &record, BirthCalendar calendar);

// The calendar by its name as the user gives it: "음력", "윤달" or "양력" (or empty, solar).
// False for any other text.
bool birthCalendarByName(const QString &name, BirthCalendar *calendar);

} // namespace vexal::store
