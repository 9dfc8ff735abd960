#include "birthdays/Birthday.h"

#include "store/BirthCalendar.h"
#include "store/Scramble.h"

#include <QtEndian>

#include <cstring>

namespace vexal::birthdays {
namespace {

// The text's form: four digits, 년, two digits, 월, two digits, 일, in CP949.
constexpr int kBirthTextBytes = 14;

// 년, 월 and 일 in CP949, two bytes each.
struct BirthLetters {
    char year[2];
    char month[2];
    char day[2];
};
constexpr BirthLetters kLetters = {{'\xB3', '\xE2'}, {'\xBF', '\xF9'}, {'\xC0', '\xCF'}};

// Whether a solar date exists; a blank year (0) counts as a leap year, so 29 February stands.
bool isSolarDate(int year, int month, int day)
{
    static constexpr int kDaysIn[13] = {0, 31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month > 12 || day > kDaysIn[month])
        return false;
    return month != 2 || day < 29 || year == 0 || QDate::isLeapYear(year);
}

// The number of `count` digits at `at`: -1 when they are all blank, -2 when they are neither.
int readNumber(const char *at, int count)
{
    int blanks = 0;
    int number = 0;
    for (int i = 0; i < count; ++i) {
        if (at[i] == ' ')
            ++blanks;
        else if (at[i] >= '0' && at[i] <= '9')
            number = number * 10 + (at[i] - '0');
        else
            return -2;
    }
    if (blanks == count)
        return -1;
    return blanks == 0 ? number : -2;
}

// The birthday of the numbers read (-1: all blank, -2: neither digits nor blank), or why there is
// none.
inline __attribute__((always_inline)) BirthdayKind dateKind(int year, int month, int day,
                                                            store::BirthCalendar calendar, Birthday *birthday)
{
    if (year == -2 || month < 1 || day < 1)
        return BirthdayKind::Impossible;
    Birthday b;
    b.year = year < 0 ? 0 : year;
    b.month = month;
    b.day = day;
    b.calendar = calendar;
    if (b.isLunar()) {
        if (month > 12 || day > 30)
            return BirthdayKind::Impossible;
    } else if (!isSolarDate(b.year, month, day)) {
        return BirthdayKind::Impossible;
    }
    *birthday = b;
    return BirthdayKind::Valid;
}

// The same on `size` plain bytes at `p`.
BirthdayKind readBirthdayText(const char *p, int size, store::BirthCalendar calendar, Birthday *birthday)
{
    bool blank = true;
    for (int i = 0; i < size && blank; ++i)
        blank = p[i] == ' ' || p[i] == '\t' || p[i] == '\r' || p[i] == '\n' || p[i] == '\v' || p[i] == '\f';
    if (blank)
        return BirthdayKind::Blank;
    if (size != kBirthTextBytes || std::memcmp(p + 4, kLetters.year, 2) != 0
        || std::memcmp(p + 8, kLetters.month, 2) != 0 || std::memcmp(p + 12, kLetters.day, 2) != 0)
        return BirthdayKind::Impossible;
    const int year = readNumber(p, 4);
    const int month = readNumber(p + 6, 2);
    const int day = readNumber(p + 10, 2);
    if (year == -1 && month == -1 && day == -1)
        return BirthdayKind::Blank;
    return dateKind(year, month, day, calendar, birthday);
}

// The usual form with every digit filled in, "1990년03월05일", as two words of eight bytes read
// with the first byte lowest: the bits that must be as in `value`, and the bytes that must be
// digits (a digit's high half is 3; its low half plus 6 does not carry into `digitCarry`).
struct WordForm {
    quint64 mask = 0;
    quint64 value = 0;
    quint64 digitCarry = 0;
};

constexpr WordForm wordForm(int first)
{
    constexpr char kLetterBytes[kBirthTextBytes] = {0,
                                                    0,
                                                    0,
                                                    0,
                                                    kLetters.year[0],
                                                    kLetters.year[1],
                                                    0,
                                                    0,
                                                    kLetters.month[0],
                                                    kLetters.month[1],
                                                    0,
                                                    0,
                                                    kLetters.day[0],
                                                    kLetters.day[1]};
    WordForm form;
    for (int i = 0; i < 8 && first + i < kBirthTextBytes; ++i) {
        const int at = first + i;
        const int shift = 8 * i;
        if (kLetterBytes[at] != 0) {
            form.mask |= quint64{0xFF} << shift;
            form.value |= quint64{static_cast<unsigned char>(kLetterBytes[at])} << shift;
        } else {
            form.mask |= quint64{0xF0} << shift;
            form.value |= quint64{0x30} << shift;
            form.digitCarry |= quint64{0x10} << shift;
        }
    }
    return form;
}

// Whether the plain text `p` (sixteen bytes) is the usual form with every digit filled in.
bool isFilledDate(const char *p)
{
    static constexpr WordForm kForms[2] = {wordForm(0), wordForm(8)};
    for (int w = 0; w < 2; ++w) {
        const quint64 x = qFromLittleEndian<quint64>(p + 8 * w);
        if ((x & kForms[w].mask) != kForms[w].value
            || (((x & 0x0F0F0F0F0F0F0F0FULL) + 0x0606060606060606ULL) & kForms[w].digitCarry) != 0)
            return false;
    }
    return true;
}

} // namespace

BirthdayKind readBirthday(const QByteArray &plainBirth, store::BirthCalendar calendar, Birthday *birthday)
{
    return readBirthdayText(plainBirth.constData(), static_cast<int>(plainBirth.size()), calendar, birthday);
}

BirthdayKind readBirthday(const store::PersonRecord &record, Birthday *birthday)
{
    // Unscrambled in place of a copy: this runs for every person of the book.
    static_assert(sizeof record.Birth == 2 * sizeof(quint64));
    constexpr quint64 kScrambleWord = 0x0101010101010101ULL * store::kScrambleByte;
    quint64 words[2];
    std::memcpy(words, record.Birth, sizeof words);
    words[0] ^= kScrambleWord;
    words[1] ^= kScrambleWord;
    char plain[sizeof record.Birth];
    std::memcpy(plain, words, sizeof plain);
    // The usual text, every digit filled in, is read straight (none of its bytes is stored as a
    // NUL); every other by the rules of the text.
    if (record.Birth[kBirthTextBytes] == '\0' && isFilledDate(plain)) {
        const auto number = [&plain](int i) { return (plain[i] - '0') * 10 + (plain[i + 1] - '0'); };
        // The text ends before the marker's byte, so that byte says the calendar.
        const char mark = record.Birth[store::kBirthCalendarByte];
        const store::BirthCalendar calendar = mark == store::kLunarMark ? store::BirthCalendar::Lunar
            : mark == store::kLeapMonthMark                             ? store::BirthCalendar::LunarLeapMonth
                                                                        : store::BirthCalendar::Solar;
        return dateKind(number(0) * 100 + number(2), number(6), number(10), calendar, birthday);
    }
    int size = 0;
    while (size < static_cast<int>(sizeof record.Birth) && record.Birth[size] != '\0')
        ++size;
    return readBirthdayText(plain, size, store::birthCalendar(record), birthday);
}

QDate nextBirthday(const Birthday &birthday, const QDate &from, LunarCalendar &lunar)
{
    if (birthday.isLunar())
        return lunar.nextSolarDate(birthday.lunarDay(), from);
    for (int year = from.year(); year <= from.year() + 1; ++year) {
        int day = birthday.day;
        if (birthday.month == 2 && day == 29 && !QDate::isLeapYear(year))
            day = 28;
        const QDate date(year, birthday.month, day);
        if (date >= from)
            return date;
    }
    return QDate();
}

int ageOn(const Birthday &birthday, const QDate &occurrence, LunarCalendar &lunar)
{
    if (birthday.year == 0 || !occurrence.isValid())
        return 0;
    int year = occurrence.year();
    if (birthday.isLunar()) {
        // A lunar birthday late in the twelfth month may fall in January of the next solar year.
        if (lunar.solarDate(year, birthday.lunarDay()) != occurrence)
            --year;
    }
    return year > birthday.year ? year - birthday.year : 0;
}

QString lunarText(const Birthday &birthday)
{
    if (!birthday.isLunar())
        return QString();
    return QStringLiteral("음력 %1%2월 %3일")
        .arg(birthday.calendar == store::BirthCalendar::LunarLeapMonth ? QStringLiteral("윤") : QString())
        .arg(birthday.month)
        .arg(birthday.day);
}

QString weekdayText(const QDate &date)
{
    static const QString days[] = {QStringLiteral("월"), QStringLiteral("화"), QStringLiteral("수"),
                                   QStringLiteral("목"), QStringLiteral("금"), QStringLiteral("토"),
                                   QStringLiteral("일")};
    const int d = date.dayOfWeek();
    return d >= 1 && d <= 7 ? days[d - 1] : QString();
}

} // namespace vexal::birthdays
