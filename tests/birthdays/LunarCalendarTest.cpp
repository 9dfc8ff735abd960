// Lunar birthdays: the marker in the stored field, and lunar dates as solar ones against
// dates published in Korean calendars.
#include "birthdays/LunarCalendar.h"

#include "birthdays/Birthday.h"
#include "store/BirthCalendar.h"
#include "store/RecordBuilder.h"

#include <cstring>
#include <ostream>

#include <gtest/gtest.h>

using namespace vexal::birthdays;
using namespace vexal::store;

// ---- solar dates of lunar ones -----------------------------------------------------------------

struct LunarCase {
    const char *what;
    int year; // the solar year in which the lunar year begins
    LunarDay lunar;
    QDate solar;
};

std::ostream &operator<<(std::ostream &os, const LunarCase &c)
{
    return os << c.what;
}

class LunarDates : public ::testing::TestWithParam<LunarCase> { };

TEST_P(LunarDates, FallOnThePublishedSolarDate)
{
    LunarCalendar calendar;
    ASSERT_TRUE(calendar.isAvailable());
    EXPECT_EQ(calendar.solarDate(GetParam().year, GetParam().lunar), GetParam().solar);
}

INSTANTIATE_TEST_SUITE_P(
    Table, LunarDates,
    ::testing::Values(
        LunarCase{"설날 2026", 2026, {1, false, 1}, QDate(2026, 2, 17)},
        LunarCase{"추석 2026", 2026, {8, false, 15}, QDate(2026, 9, 25)},
        LunarCase{"설날 2023", 2023, {1, false, 1}, QDate(2023, 1, 22)},
        LunarCase{"윤2월 1일 2023", 2023, {2, true, 1}, QDate(2023, 3, 22)},
        LunarCase{"3월 1일 2023, after the leap month", 2023, {3, false, 1}, QDate(2023, 4, 20)},
        LunarCase{"섣달 그믐 2025 falls in January 2026", 2025, {12, false, 29}, QDate(2026, 2, 16)},
        // The rule for days a year lacks: a leap month the year has not is the ordinary month,
        // a 30th in a month of 29 days is its 29th.
        LunarCase{"윤3월 in 2023, which has 윤2월", 2023, {3, true, 1}, QDate(2023, 4, 20)},
        LunarCase{"윤2월 1일 in 2026, which has none", 2026, {2, true, 1}, QDate(2026, 3, 19)},
        LunarCase{"1월 30일 2023, a month of 29 days", 2023, {1, false, 30}, QDate(2023, 2, 19)},
        LunarCase{"8월 30일 2026, a month of 30 days", 2026, {8, false, 30}, QDate(2026, 10, 10)}));

TEST(LunarCalendar, RefusesDaysNoLunarMonthHas)
{
    LunarCalendar calendar;
    EXPECT_FALSE(calendar.solarDate(2026, {13, false, 1}).isValid());
    EXPECT_FALSE(calendar.solarDate(2026, {1, false, 31}).isValid());
    EXPECT_FALSE(calendar.solarDate(2026, {0, false, 1}).isValid());
}

TEST(LunarCalendar, NextSolarDateIsTheFirstOnOrAfterTheDay)
{
    LunarCalendar calendar;
    int lunarYear = 0;
    // 추석 2025 was 6 October; from the day after, the next is 2026's.
    EXPECT_EQ(calendar.nextSolarDate({8, false, 15}, QDate(2025, 10, 6), &lunarYear), QDate(2025, 10, 6));
    EXPECT_EQ(calendar.nextSolarDate({8, false, 15}, QDate(2025, 10, 7), &lunarYear), QDate(2026, 9, 25));
    EXPECT_EQ(lunarYear, 2026);
    // A twelfth-month day early in a solar year belongs to the lunar year begun the year before.
    EXPECT_EQ(calendar.nextSolarDate({12, false, 29}, QDate(2026, 1, 1), &lunarYear), QDate(2026, 2, 16));
    EXPECT_EQ(lunarYear, 2025);
}

// ---- the marker --------------------------------------------------------------------------------

PersonRecord builtRecord(const QString &birth, BirthCalendar calendar)
{
    PersonInput input = untouchedInput();
    input.Name = QStringLiteral("김민준");
    input.Birth = birth;
    input.Calendar = calendar;
    return buildPersonRecord(input, QDateTime(QDate(2026, 1, 1), QTime(9, 0))).record;
}

TEST(BirthCalendarMark, KeepsTheTextAndSaysTheCalendar)
{
    const QString birth = QStringLiteral("1950년03월05일");
    const PersonRecord solar = builtRecord(birth, BirthCalendar::Solar);
    const PersonRecord lunar = builtRecord(birth, BirthCalendar::Lunar);
    const PersonRecord leap = builtRecord(birth, BirthCalendar::LunarLeapMonth);
    for (const PersonRecord *r : {&solar, &lunar, &leap})
        EXPECT_EQ(fieldText(*r, Field::Birth), birth);
    EXPECT_EQ(birthCalendar(solar), BirthCalendar::Solar);
    EXPECT_EQ(birthCalendar(lunar), BirthCalendar::Lunar);
    EXPECT_EQ(birthCalendar(leap), BirthCalendar::LunarLeapMonth);
    // A solar birthday is stored as before the marker existed.
    EXPECT_EQ(solar.Birth[kBirthCalendarByte], '\0');
    EXPECT_EQ(lunar.Birth[kBirthCalendarByte], kLunarMark);
    // The fields differ in that one byte only.
    EXPECT_EQ(std::memcmp(solar.Birth, lunar.Birth, kBirthCalendarByte), 0);
}

TEST(BirthCalendarMark, RebuildingFromTheReadCalendarKeepsTheFieldByteForByte)
{
    const PersonRecord first = builtRecord(QStringLiteral("1950년12월30일"), BirthCalendar::LunarLeapMonth);
    const PersonRecord again = builtRecord(fieldText(first, Field::Birth), birthCalendar(first));
    EXPECT_EQ(std::memcmp(first.Birth, again.Birth, sizeof first.Birth), 0);
}

TEST(BirthCalendarMark, ReadsTheNamesTheUserGives)
{
    BirthCalendar c = BirthCalendar::Solar;
    EXPECT_TRUE(birthCalendarByName(QStringLiteral("음력"), &c));
    EXPECT_EQ(c, BirthCalendar::Lunar);
    EXPECT_TRUE(birthCalendarByName(QStringLiteral("윤달"), &c));
    EXPECT_EQ(c, BirthCalendar::LunarLeapMonth);
    EXPECT_TRUE(birthCalendarByName(QString(), &c));
    EXPECT_EQ(c, BirthCalendar::Solar);
    EXPECT_FALSE(birthCalendarByName(QStringLiteral("lunar"), &c));
}

// ---- reading the stored birthday ---------------------------------------------------------------

struct ReadCase {
    const char *text;
    BirthCalendar calendar;
    BirthdayKind kind;
};

std::ostream &operator<<(std::ostream &os, const ReadCase &c)
{
    return os << c.text;
}

class BirthdayTexts : public ::testing::TestWithParam<ReadCase> { };

TEST_P(BirthdayTexts, AreValidBlankOrImpossible)
{
    Birthday b;
    const PersonRecord r = builtRecord(QString::fromUtf8(GetParam().text), GetParam().calendar);
    EXPECT_EQ(readBirthday(r, &b), GetParam().kind);
}

INSTANTIATE_TEST_SUITE_P(
    Table, BirthdayTexts,
    ::testing::Values(ReadCase{"1990년03월05일", BirthCalendar::Solar, BirthdayKind::Valid},
                      ReadCase{"    년03월05일", BirthCalendar::Solar, BirthdayKind::Valid},
                      ReadCase{"    년  월  일", BirthCalendar::Solar, BirthdayKind::Blank},
                      ReadCase{"", BirthCalendar::Solar, BirthdayKind::Blank},
                      ReadCase{"2023년02월30일", BirthCalendar::Solar, BirthdayKind::Impossible},
                      ReadCase{"2023년02월30일", BirthCalendar::Lunar, BirthdayKind::Valid},
                      ReadCase{"2024년02월29일", BirthCalendar::Solar, BirthdayKind::Valid},
                      ReadCase{"2023년02월29일", BirthCalendar::Solar, BirthdayKind::Impossible},
                      ReadCase{"1900년02월29일", BirthCalendar::Solar, BirthdayKind::Impossible},
                      ReadCase{"2000년02월29일", BirthCalendar::Solar, BirthdayKind::Valid},
                      ReadCase{"    년02월29일", BirthCalendar::Solar, BirthdayKind::Valid},
                      ReadCase{"0000년02월29일", BirthCalendar::Solar, BirthdayKind::Valid},
                      ReadCase{"1990년04월31일", BirthCalendar::Solar, BirthdayKind::Impossible},
                      ReadCase{"1990년12월31일", BirthCalendar::Solar, BirthdayKind::Valid},
                      ReadCase{"1990년00월05일", BirthCalendar::Solar, BirthdayKind::Impossible},
                      ReadCase{"1990년13월05일", BirthCalendar::Solar, BirthdayKind::Impossible},
                      ReadCase{"1990년03월00일", BirthCalendar::Solar, BirthdayKind::Impossible},
                      ReadCase{"1990년03월0:일", BirthCalendar::Solar, BirthdayKind::Impossible},
                      ReadCase{"1990/03월05일", BirthCalendar::Solar, BirthdayKind::Impossible},
                      ReadCase{"1990년13월01일", BirthCalendar::Lunar, BirthdayKind::Impossible},
                      ReadCase{"1990년01월31일", BirthCalendar::Lunar, BirthdayKind::Impossible},
                      ReadCase{"1990년 3월05일", BirthCalendar::Solar, BirthdayKind::Impossible},
                      ReadCase{"19  년  월  일", BirthCalendar::Solar, BirthdayKind::Impossible},
                      ReadCase{"3월 5일", BirthCalendar::Solar, BirthdayKind::Impossible}));

TEST(Birthday, SolarTwentyNinthOfFebruaryIsKeptOnTheTwentyEighthInCommonYears)
{
    LunarCalendar lunar;
    Birthday b;
    ASSERT_EQ(readBirthday(builtRecord(QStringLiteral("2000년02월29일"), BirthCalendar::Solar), &b),
              BirthdayKind::Valid);
    EXPECT_EQ(nextBirthday(b, QDate(2027, 1, 1), lunar), QDate(2027, 2, 28));
    EXPECT_EQ(nextBirthday(b, QDate(2028, 1, 1), lunar), QDate(2028, 2, 29));
    EXPECT_EQ(ageOn(b, QDate(2027, 2, 28), lunar), 27);
}

TEST(Birthday, LunarAgeCountsByTheLunarYear)
{
    LunarCalendar lunar;
    Birthday b;
    ASSERT_EQ(readBirthday(builtRecord(QStringLiteral("1950년12월29일"), BirthCalendar::Lunar), &b),
              BirthdayKind::Valid);
    const QDate next = nextBirthday(b, QDate(2026, 1, 1), lunar);
    EXPECT_EQ(next, QDate(2026, 2, 16));
    EXPECT_EQ(ageOn(b, next, lunar), 75); // lunar year 2025's twelfth month
    EXPECT_EQ(lunarText(b), QStringLiteral("음력 12월 29일"));
    b.calendar = BirthCalendar::LunarLeapMonth;
    b.month = 2;
    b.day = 1;
    EXPECT_EQ(lunarText(b), QStringLiteral("음력 윤2월 1일"));
}
