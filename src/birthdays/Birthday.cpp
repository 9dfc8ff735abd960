#include "birthdays/Birthday.h"

#include "store/BirthCalendar.h"
#include "store/Scramble.h"
#include "text/Cp949.h"

#include <cstring>

namespace vexal::birthdays {
namespace {

// The text's form: four digits, 년, two digits, 월, two digits, 일, in CP949.
constexpr int kBirthTextBytes = 14;

struct BirthLetters {
    QByteArray year = text::toCp949(QStringLiteral("년"));
    QByteArray month = text::toCp949(QStringLiteral("월"));
    QByteArray day = text::toCp949(QStringLiteral("일"));
};

const BirthLetters &birthLetters()
{
    static const BirthLetters letters;
    return letters;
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

// The same on `size` plain bytes at `p`.
BirthdayKind readBirthdayText(const char *p, int size, store::BirthCalendar calendar, Birthday *birthday)
{
    bool blank = true;
    for (int i = 0; i < size && blank; ++i)
        blank = p[i] == ' ' || p[i] == '\t' || p[i] == '\r' || p[i] == '\n' || p[i] == '\v' || p[i] == '\f';
    if (blank)
        return BirthdayKind::Blank;
    const BirthLetters &letters = birthLetters();
    if (size != kBirthTextBytes || std::memcmp(p + 4, letters.year.constData(), 2) != 0
        || std::memcmp(p + 8, letters.month.constData(), 2) != 0
        || std::memcmp(p + 12, letters.day.constData(), 2) != 0)
        return BirthdayKind::Impossible;
    const int year = readNumber(p, 4);
    const int month = readNumber(p + 6, 2);
    const int day = readNumber(p + 10, 2);
    if (year == -1 && month == -1 && day == -1)
        return BirthdayKind::Blank;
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
    } else if (!QDate::isValid(b.year > 0 ? b.year : 2000, month, day)) {
        return BirthdayKind::Impossible;
    }
    *birthday = b;
    return BirthdayKind::Valid;
}

} // namespace

BirthdayKind readBirthday(const QByteArray &plainBirth, store::BirthCalendar calendar, Birthday *birthday)
{
    return readBirthdayText(plainBirth.constData(), static_cast<int>(plainBirth.size()), calendar, birthday);
}

BirthdayKind readBirthday(const store::PersonRecord &record, Birthday *birthday)
{
    // Unscrambled in place of a copy: this runs for every person of the book.
    char plain[sizeof record.Birth];
    int size = 0;
    while (size < static_cast<int>(sizeof record.Birth) && record.Birth[size] != '\0') {
        plain[size] =
            static_cast<char>(static_cast<unsigned char>(record.Birth[size]) ^ store::kScrambleByte);
        ++size;
    }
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
