// vexal-dbz add Lunar= and vexal-dbz birthdays, run in this process on a fixed day.
#include "BookTest.h"
#include "RunHere.h"
#include "io/Clock.h"
#include "store/BirthCalendar.h"
#include "store/PersonRecord.h"

#include <QFile>

#include <gtest/gtest.h>

using vexal::testing::Captured;
using vexal::testing::readFile;
using vexal::testing::runHere;

namespace {

class BirthdaysCommand : public vexal::testing::FolderTest {
protected:
    void SetUp() override
    {
        FolderTest::SetUp();
        vexal::io::Clock::setFixed(QDateTime(QDate(2026, 2, 10), QTime(9, 0)));
        const QStringList people[] = {
            {QStringLiteral("Name=어머니"), QStringLiteral("Birth=1950년01월01일"),
             QStringLiteral("lunar=음력")},
            {QStringLiteral("Name=오늘"), QStringLiteral("Birth=1990년02월10일")},
            {QStringLiteral("Name=빈칸")},
            {QStringLiteral("Name=윤사람"), QStringLiteral("Birth=1960년02월01일"),
             QStringLiteral("Lunar=윤달")},
        };
        for (const QStringList &person : people) {
            const Captured r = runHere(QStringList{QStringLiteral("add"), path} + person);
            ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        }
    }
    void TearDown() override { vexal::io::Clock::setFixed(QDateTime()); }
};

} // namespace

TEST_F(BirthdaysCommand, AddMarksTheCalendarAndTheListShowsTheComingBirthdays)
{
    const auto records = vexal::testing::recordsIn(readFile(path));
    ASSERT_EQ(records.size(), 4u);
    EXPECT_EQ(vexal::store::birthCalendar(records[0]), vexal::store::BirthCalendar::LunarLeapMonth);
    EXPECT_EQ(vexal::store::birthCalendar(records[2]), vexal::store::BirthCalendar::Solar);
    EXPECT_EQ(vexal::store::birthCalendar(records[3]), vexal::store::BirthCalendar::Lunar);

    const Captured r =
        runHere({QStringLiteral("birthdays"), path, QStringLiteral("--days"), QStringLiteral("40")});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out,
              QStringLiteral("Name,Date,Weekday,DaysLeft,Age,Birth,Lunar\r\n"
                             "오늘,2026-02-10,화,0,36,1990년02월10일,\r\n"
                             "어머니,2026-02-17,화,7,76,1950년01월01일,음력 1월 1일\r\n"
                             "윤사람,2026-03-19,목,37,66,1960년02월01일,음력 윤2월 1일\r\n"));
    EXPECT_EQ(r.err, QStringLiteral("생일이 비었거나 없는 날짜인 1명은 목록에 없습니다.\n"));
}

TEST_F(BirthdaysCommand, WrongInputChangesNothing)
{
    const QByteArray before = readFile(path);
    struct Case {
        QStringList args;
        int exitCode;
        const char *said;
    };
    const QString ics = dir.filePath(QStringLiteral("b.ics"));
    const Case cases[] = {
        {{QStringLiteral("add"), path, QStringLiteral("Name=새"), QStringLiteral("Lunar=보름")},
         2,
         "음력이나 윤달"},
        {{QStringLiteral("add"), path, QStringLiteral("Name=새"), QStringLiteral("Lunar=음력"),
          QStringLiteral("Lunar=음력")},
         2,
         "두 번"},
        {{QStringLiteral("birthdays")}, 2, "FILE"},
        {{QStringLiteral("birthdays"), path, QStringLiteral("--days"), QStringLiteral("many")}, 2, "--days"},
        {{QStringLiteral("birthdays"), path, QStringLiteral("--ics")}, 2, "--ics"},
        {{QStringLiteral("birthdays"), dir.filePath(QStringLiteral("none.DBZ")), QStringLiteral("--ics"),
          ics},
         1,
         "none.DBZ"},
        {{QStringLiteral("birthdays"), path, QStringLiteral("--ics"), path}, 1, "address book itself"},
    };
    for (const Case &c : cases) {
        const Captured r = runHere(c.args);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.args.join(QLatin1Char(' ')).toStdString();
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.said))) << r.err.toStdString();
    }
    EXPECT_EQ(readFile(path), before);
    EXPECT_FALSE(QFile::exists(ics));
}
