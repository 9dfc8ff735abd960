// A lunar birthday in a vCard and in the sync: out as our own property without BDAY, back in
// with its marker, and a change of the calendar alone seen and sent.
#include "TestBook.h"
#include "exchange/PeopleImport.h"
#include "exchange/VCard.h"
#include "store/BirthCalendar.h"
#include "store/RecordBuilder.h"
#include "sync/CardMerge.h"
#include "sync/SyncState.h"

#include <cstring>

#include <gtest/gtest.h>

using namespace vexal;
using store::BirthCalendar;
using store::Field;

namespace {

store::PersonRecord personBorn(const QString &birth, BirthCalendar calendar)
{
    store::PersonInput input = store::untouchedInput();
    input.Name = QStringLiteral("어머니");
    input.HandPhone = QStringLiteral("010-1111-2222");
    input.Birth = birth;
    input.Calendar = calendar;
    return store::buildPersonRecord(input, vexal::testing::fixedTime()).record;
}

store::PersonRecord recordOf(const QByteArray &card)
{
    const QList<exchange::VCard> cards = exchange::parseVCards(card);
    EXPECT_EQ(cards.size(), 1);
    exchange::PersonReport report;
    store::PersonRecord record{};
    EXPECT_EQ(exchange::buildImportedRecord(exchange::personFromVCard(cards.value(0)),
                                            exchange::ImportOptions(), vexal::testing::fixedTime(), &report,
                                            &record),
              exchange::PersonOutcome::Imported);
    return record;
}

} // namespace

TEST(LunarBirthdayCard, GoesOutWithoutBdayAndComesBackWithItsMarker)
{
    struct Case {
        BirthCalendar calendar;
        const char *line;
    };
    for (const Case &c :
         {Case{BirthCalendar::Lunar, "X-VEXAL-LUNAR-BIRTH:1960년02월01일\r\n"},
          Case{BirthCalendar::LunarLeapMonth, "X-VEXAL-LUNAR-BIRTH;LEAP-MONTH=TRUE:1960년02월01일\r\n"}}) {
        const store::PersonRecord record = personBorn(QStringLiteral("1960년02월01일"), c.calendar);
        const QByteArray card = exchange::vCardFromRecord(record);
        EXPECT_TRUE(card.contains(c.line)) << card.constData();
        EXPECT_FALSE(card.contains("BDAY")) << card.constData();
        const store::PersonRecord back = recordOf(card);
        EXPECT_EQ(std::memcmp(back.Birth, record.Birth, sizeof back.Birth), 0);
    }
    // A solar birthday stays BDAY.
    const QByteArray solar =
        exchange::vCardFromRecord(personBorn(QStringLiteral("1960년02월01일"), BirthCalendar::Solar));
    EXPECT_TRUE(solar.contains("BDAY:19600201\r\n"));
    EXPECT_FALSE(solar.contains("LUNAR"));
}

TEST(LunarBirthdayCard, TheLunarPropertyWinsOverABdayAPhoneAdded)
{
    const store::PersonRecord r = recordOf("BEGIN:VCARD\r\nVERSION:3.0\r\nFN:어머니\r\nBDAY:2026-02-17\r\n"
                                           "X-VEXAL-LUNAR-BIRTH:1950년01월01일\r\nEND:VCARD\r\n");
    EXPECT_EQ(store::fieldText(r, Field::Birth), QStringLiteral("1950년01월01일"));
    EXPECT_EQ(store::birthCalendar(r), BirthCalendar::Lunar);
}

TEST(LunarBirthdaySync, ACalendarChangedAloneChangesTheHashAndReplacesBday)
{
    const store::PersonRecord solar = personBorn(QStringLiteral("1950년01월01일"), BirthCalendar::Solar);
    const store::PersonRecord lunar = personBorn(QStringLiteral("1950년01월01일"), BirthCalendar::Lunar);
    EXPECT_NE(sync::recordHash(solar), sync::recordHash(lunar));

    const QByteArray server =
        "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:p-1\r\nFN:어머니\r\nTEL;TYPE=CELL:010-1111-2222\r\n"
        "BDAY:1950-01-01\r\nX-SOCIALPROFILE:mother\r\nEND:VCARD\r\n";
    const QByteArray merged =
        sync::mergedCard(server, recordOf(server), lunar, QStringLiteral("p-1"), vexal::testing::fixedTime());
    EXPECT_FALSE(merged.contains("BDAY")) << merged.constData();
    EXPECT_TRUE(merged.contains("X-VEXAL-LUNAR-BIRTH:1950년01월01일\r\n")) << merged.constData();
    EXPECT_TRUE(merged.contains("X-SOCIALPROFILE:mother\r\n"));
    EXPECT_EQ(store::birthCalendar(recordOf(merged)), BirthCalendar::Lunar);
}
