// The coming birthdays of a book and its calendar file, on a small book of solar, lunar, blank
// and impossible birthdays.
#include "birthdays/UpcomingBirthdays.h"

#include "BookTest.h"
#include "birthdays/BirthdayCalendarFile.h"
#include "store/RecordBuilder.h"

#include <gtest/gtest.h>

using namespace vexal;
using namespace vexal::birthdays;
using store::BirthCalendar;

namespace {

struct Person {
    const char *name;
    const char *birth;
    BirthCalendar calendar;
};

store::PersonRecord recordOf(const Person &p)
{
    store::PersonInput input = store::untouchedInput();
    input.Name = QString::fromUtf8(p.name);
    input.Birth = QString::fromUtf8(p.birth);
    input.Calendar = p.calendar;
    return store::buildPersonRecord(input, vexal::testing::fixedTime()).record;
}

// Today is 2026-02-10: 설날 comes on the 17th.
const QDate kToday(2026, 2, 10);

const Person kPeople[] = {
    {"어머니", "1950년01월01일", BirthCalendar::Lunar},          // 2026-02-17
    {"오늘", "1990년02월10일", BirthCalendar::Solar},            // today
    {"빈칸", "    년  월  일", BirthCalendar::Solar},            // left out
    {"내일", "    년02월11일", BirthCalendar::Solar},            // tomorrow, year blank
    {"없는날", "2023년02월30일", BirthCalendar::Solar},          // left out
    {"지난달", "1980년01월10일", BirthCalendar::Solar},          // next January: not listed
    {"추석", "1940년08월15일", BirthCalendar::Lunar},            // 2026-09-25: not listed
    {"윤사람", "1960년02월01일", BirthCalendar::LunarLeapMonth}, // 2026 has no 윤2월: 2026-03-19
};

class UpcomingBirthdays : public vexal::testing::FolderTest {
protected:
    void SetUp() override
    {
        FolderTest::SetUp();
        ASSERT_TRUE(vexal::testing::writeFile(
            path, vexal::testing::bookFrom(std::size(kPeople), [](int i) { return recordOf(kPeople[i]); })));
    }
};

} // namespace

TEST_F(UpcomingBirthdays, ListsTheComingOnesSoonestFirstAndCountsTheRest)
{
    // 40 days reach 2026-03-22.
    const BirthdayList list = upcomingBirthdays(path, kToday, 40);
    ASSERT_TRUE(list.status) << list.status.message().toStdString();
    ASSERT_EQ(list.people.size(), 4u);
    EXPECT_EQ(list.people[0].name, QStringLiteral("오늘"));
    EXPECT_EQ(list.people[0].daysLeft, 0);
    EXPECT_EQ(list.people[0].age, 36);
    EXPECT_EQ(list.people[1].name, QStringLiteral("내일"));
    EXPECT_EQ(list.people[1].age, 0);
    EXPECT_EQ(list.people[2].name, QStringLiteral("어머니"));
    EXPECT_EQ(list.people[2].date, QDate(2026, 2, 17));
    EXPECT_EQ(list.people[2].daysLeft, 7);
    EXPECT_EQ(list.people[2].age, 76);
    EXPECT_EQ(list.people[2].index, 0);
    EXPECT_EQ(lunarText(list.people[2].birthday), QStringLiteral("음력 1월 1일"));
    EXPECT_EQ(list.people[3].name, QStringLiteral("윤사람"));
    EXPECT_EQ(list.people[3].date, QDate(2026, 3, 19));
    EXPECT_EQ(weekdayText(list.people[3].date), QStringLiteral("목"));
    EXPECT_EQ(list.leftOut, 2);
    EXPECT_EQ(leftOutText(list.leftOut),
              QStringLiteral("생일이 비었거나 없는 날짜인 2명은 목록에 없습니다."));
}

TEST_F(UpcomingBirthdays, ALargeBookIsListedInFileOrderEachDay)
{
    // Large enough to be read by two threads: person i's birthday comes (i * 7) % 50 days from
    // today; every thirteenth is blank.
    constexpr int kPeople = 33000;
    const auto daysFor = [](int i) { return i % 13 == 0 ? -1 : i * 7 % 50; };
    ASSERT_TRUE(vexal::testing::writeFile(
        path, vexal::testing::bookFrom(kPeople, [&](int i) {
            const QDate date = kToday.addDays(std::max(daysFor(i), 0));
            const QByteArray birth = daysFor(i) < 0
                ? QByteArray("    년  월  일")
                : date.toString(QStringLiteral("1980년MM월dd일")).toUtf8();
            const QByteArray name = QByteArray("사람") + QByteArray::number(i);
            return recordOf({name.constData(), birth.constData(), BirthCalendar::Solar});
        })));
    std::vector<std::pair<qint64, int>> expected; // place and days left
    qint64 blank = 0;
    for (int d = 0; d <= 30; ++d) {
        for (int i = 0; i < kPeople; ++i) {
            if (daysFor(i) == d)
                expected.emplace_back(i, d);
            blank += d == 0 && daysFor(i) < 0;
        }
    }
    const BirthdayList list = upcomingBirthdays(path, kToday, 30);
    ASSERT_TRUE(list.status) << list.status.message().toStdString();
    std::vector<std::pair<qint64, int>> listed;
    for (const UpcomingBirthday &p : list.people) {
        listed.emplace_back(p.index, p.daysLeft);
        EXPECT_EQ(p.name, QStringLiteral("사람%1").arg(p.index));
    }
    EXPECT_EQ(listed, expected);
    EXPECT_EQ(list.leftOut, blank);
}

TEST_F(UpcomingBirthdays, ZeroDaysIsTodayOnly)
{
    const BirthdayList list = upcomingBirthdays(path, kToday, 0);
    ASSERT_EQ(list.people.size(), 1u);
    EXPECT_EQ(list.people[0].name, QStringLiteral("오늘"));
}

TEST_F(UpcomingBirthdays, AMissingBookIsAFailure)
{
    const BirthdayList list = upcomingBirthdays(dir.filePath(QStringLiteral("none.DBZ")), kToday, 30);
    EXPECT_FALSE(list.status);
    EXPECT_TRUE(list.people.empty());
}

TEST_F(UpcomingBirthdays, TheCalendarFileHoldsAYearlyEventOrTwentyLunarOnes)
{
    const QString ics = dir.filePath(QStringLiteral("birthdays.ics"));
    const CalendarExportResult r =
        exportBirthdayCalendar(path, ics, kToday, QDateTime(kToday, QTime(9, 0), Qt::UTC));
    ASSERT_TRUE(r.status) << r.status.message().toStdString();
    EXPECT_EQ(r.people, 6);
    EXPECT_EQ(r.events, 3 + 3 * kLunarYearsInCalendar);
    const QByteArray text = vexal::testing::readFile(ics);
    EXPECT_TRUE(text.startsWith("BEGIN:VCALENDAR\r\n"));
    EXPECT_TRUE(text.endsWith("END:VCALENDAR\r\n"));
    EXPECT_TRUE(text.contains("DTSTART;VALUE=DATE:20260217\r\n")); // 설날 2026
    EXPECT_TRUE(text.contains("DTSTART;VALUE=DATE:20260925\r\n")); // 추석 2026
    EXPECT_TRUE(text.contains("DTSTART;VALUE=DATE:19900210\r\nDTEND;VALUE=DATE:19900211\r\n"
                              "RRULE:FREQ=YEARLY\r\n"));
    EXPECT_FALSE(text.contains("빈칸"));
    EXPECT_FALSE(text.contains("없는날"));
}

TEST(BirthdayEvents, LeapDayRepeatsOnTheLastDayOfFebruaryAndLongLinesAreFolded)
{
    LunarCalendar lunar;
    Birthday b;
    ASSERT_EQ(readBirthday(recordOf({"윤년", "2000년02월29일", BirthCalendar::Solar}), &b),
              BirthdayKind::Valid);
    int events = 0;
    const QByteArray e = birthdayEvents(QStringLiteral("가나다라마바사아자차카타파하,;\\가나다라마바사"), b,
                                        kToday, QDateTime(kToday, QTime(9, 0), Qt::UTC), lunar, &events);
    EXPECT_EQ(events, 1);
    EXPECT_TRUE(e.contains("RRULE:FREQ=YEARLY;BYMONTH=2;BYMONTHDAY=-1\r\n"));
    for (const QByteArray &line : e.split('\n'))
        EXPECT_LE(line.size(), 76) << line.constData(); // 75 octets and the CR
    QByteArray unfolded = e;
    unfolded.replace("\r\n ", "");
    EXPECT_TRUE(unfolded.contains(
        QStringLiteral("SUMMARY:가나다라마바사아자차카타파하\\,\\;\\\\가나다라마바사 생일\r\n").toUtf8()));
}
