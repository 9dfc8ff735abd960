#pragma once

#include "store/BirthCalendar.h"
#include "store/PersonRecord.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace vexal::store {

// The nineteen inputs of the add and edit dialogs, as text.
struct PersonInput {
    QString Name, Phone, Email, San, Job, Url, Zumin, Hobby, Address, Cars, Age, HandPhone, Sex, NickName,
        Birth, BloodType, ZipCode, ResPect, Memo;
    QString Date; // not an input: the builder stamps the record with the save time
    BirthCalendar Calendar = BirthCalendar::Solar; // the birthday's calendar ("음력", "윤달")

    QString &operator[](Field field);
    const QString &operator[](Field field) const;
};

// What the add dialog's inputs hold when the user touches none of them: empty edits, "남자",
// "없다", and the three masks untouched.
PersonInput untouchedInput();

// The untouched mask texts.
extern const QString kUntouchedZumin;   // "      -       "
extern const QString kUntouchedZipCode; // "   -   "
extern const QString kUntouchedBirth;   // "    년  월  일"

// The postal code box takes today's five digits ("06236") and the former form ("135-080").
// Whether `typed` can still become one of them: digits only, up to six, or three digits, "-"
// and up to three more. A stored value loads into the box whatever its form.
bool isPostalCodeTyping(const QString &typed);
// What the box's text is stored as: nothing typed is the untouched box (stored as "000-000",
// as ever), six digits get their "-" ("135080" is "135-080"), anything else stays as typed.
QString postalCodeFromBox(const QString &typed);

// The save time stamp: "2000년 8월 5일 14시 3분 9초 " (no leading zeros, ends in a space).
QString dateStamp(const QDateTime &when);

struct BuildResult {
    PersonRecord record;
    // One sentence per input that had to be changed to fit: characters CP949 cannot hold
    // (left out) or text longer than its field (shortened). Empty when stored as typed.
    QStringList problems;
};

// Turns the inputs into a stored record by the storage rules: short inputs become their
// placeholders ("[없음]", "[빠짐]", "?", "000000-0000000", "000-000"), lengths counted in
// CP949 bytes, the `Date` stamp taken from `now`, every field scrambled.
BuildResult buildPersonRecord(const PersonInput &input, const QDateTime &now);

// The text each input is stored as (before scrambling), by the same rules.
QString storedText(Field field, const QString &input);

// The CP949 bytes `input` takes once stored by the same rules (control characters out, the
// placeholder of a short input, the memo's line breaks as CR LF). More than the field holds
// (fieldInfo(field).size - 1) means the builder has to shorten it.
int storedByteCount(Field field, const QString &input);

} // namespace vexal::store
