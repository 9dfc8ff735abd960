// The card a person edited in the book goes up as: the server's card with the book's changes.
#include "sync/CardMerge.h"

#include "TestBook.h"
#include "exchange/PeopleImport.h"
#include "exchange/VCard.h"
#include "store/PersonRecord.h"
#include "text/Cp949.h"

#include <gtest/gtest.h>

using namespace vexal::sync;
using vexal::store::Field;
using vexal::store::PersonRecord;

namespace {

// The record the book makes of a card, as the sync makes it.
PersonRecord recordOf(const QByteArray &card)
{
    const QList<vexal::exchange::VCard> cards = vexal::exchange::parseVCards(card);
    EXPECT_EQ(cards.size(), 1);
    vexal::exchange::ImportOptions closest;
    closest.truncate = true;
    vexal::exchange::PersonReport report;
    PersonRecord record{};
    EXPECT_EQ(vexal::exchange::buildImportedRecord(vexal::exchange::personFromVCard(cards.first()), closest,
                                                   vexal::testing::fixedTime(), &report, &record),
              vexal::exchange::PersonOutcome::Imported);
    return record;
}

// The card reads back as the book holds the person, field for field (but `except`).
void expectReadsBack(const QByteArray &card, const PersonRecord &book, int except = -1)
{
    const PersonRecord again = recordOf(card);
    for (const vexal::store::FieldInfo &info : vexal::store::fieldTable()) {
        if (static_cast<int>(info.field) != except) {
            EXPECT_EQ(vexal::store::fieldText(again, info.field), vexal::store::fieldText(book, info.field))
                << info.name;
        }
    }
}

void set(PersonRecord &record, Field field, const QString &text)
{
    vexal::store::setPlainField(record, field, vexal::text::toCp949(text));
}

const QByteArray kPhoneCard =
    "BEGIN:VCARD\r\n"
    "VERSION:3.0\r\n"
    "UID:phone-7\r\n"
    "FN:홍길동\r\n"
    "N:홍;길동;;;\r\n"
    "ORG:뮤렌 상사;영업부\r\n"
    "TEL;TYPE=CELL,PREF:010-1111-2222\r\n"
    "TEL;TYPE=WORK,VOICE:02-333-4444\r\n"
    "TEL;TYPE=HOME:02-555-6666\r\n"
    "item1.EMAIL;TYPE=INTERNET:hong@example.com\r\n"
    "item1.X-ABLabel:회사\r\n"
    "EMAIL;TYPE=HOME:gil@example.com\r\n"
    "NOTE:첫 줄\\n둘째 줄\r\n"
    "PHOTO;ENCODING=b;TYPE=JPEG:QUFBQUFBQUFBQUFBQUFBQUFBQUFBQUFBQUFBQUFBQUFBQUFBQUFBQUFBQUF\r\n"
    " BQUFBQUFBQUFBQUFBQUFB\r\n"
    "X-SOCIALPROFILE;TYPE=twitter:hong\r\n"
    "REV:20190101T000000Z\r\n"
    "END:VCARD\r\n";

} // namespace

TEST(CardMerge, OnlyTheChangedFieldsAreReplacedAndEverythingElseStaysAsTheServerWroteIt)
{
    const PersonRecord server = recordOf(kPhoneCard);
    PersonRecord book = server;
    set(book, Field::HandPhone, QStringLiteral("010-9999-8888"));
    set(book, Field::Email, QStringLiteral("[없음]"));
    set(book, Field::Job, QStringLiteral("과장"));
    set(book, Field::Date, QStringLiteral("2021년 6월 1일 9시 0분 0초 "));

    const QByteArray merged =
        mergedCard(kPhoneCard, server, book, QStringLiteral("other"), vexal::testing::fixedTime());
    const QString text = QString::fromUtf8(merged);
    // replaced in place, the parameters kept
    EXPECT_TRUE(text.contains(QStringLiteral("TEL;TYPE=CELL,PREF:010-9999-8888\r\n"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("010-1111-2222")));
    // a field made blank loses the property it was read from, and only that one
    EXPECT_FALSE(text.contains(QStringLiteral("hong@example.com")));
    EXPECT_TRUE(text.contains(QStringLiteral("EMAIL;TYPE=HOME:gil@example.com\r\n")));
    // a field the card did not have is added
    EXPECT_TRUE(text.contains(QStringLiteral("TITLE:과장\r\n")));
    // everything the book does not hold, or did not change, byte for byte
    for (const char *kept :
         {"ORG:뮤렌 상사;영업부\r\n", "TEL;TYPE=WORK,VOICE:02-333-4444\r\n", "TEL;TYPE=HOME:02-555-6666\r\n",
          "item1.X-ABLabel:회사\r\n", "NOTE:첫 줄\\n둘째 줄\r\n", "X-SOCIALPROFILE;TYPE=twitter:hong\r\n",
          "FN:홍길동\r\n", "N:홍;길동;;;\r\n", "UID:phone-7\r\n",
          "PHOTO;ENCODING=b;TYPE=JPEG:QUFBQUFBQUFBQUFBQUFBQUFBQUFBQUFBQUFBQUFBQUFBQUFBQUFBQUFBQUF\r\n"
          " BQUFBQUFBQUFBQUFBQUFB\r\n"})
        EXPECT_TRUE(merged.contains(kept)) << kept;
    EXPECT_FALSE(text.contains(QStringLiteral("UID:other")));
    EXPECT_TRUE(text.contains(QStringLiteral("REV:2021060")) && !text.contains(QStringLiteral("REV:2019")))
        << "REV is the record's stamp";
    EXPECT_TRUE(text.startsWith(QStringLiteral("BEGIN:VCARD\r\nVERSION:3.0\r\n")));
    EXPECT_TRUE(text.endsWith(QStringLiteral("END:VCARD\r\n")));

    // the book reads back what it holds, but for the card's other address, which now comes first
    expectReadsBack(merged, book, static_cast<int>(Field::Email));
    EXPECT_EQ(vexal::store::fieldText(recordOf(merged), Field::Email), QStringLiteral("gil@example.com"));
}

// A postal code of either form, today's five digits or the former "999-999", goes up as the
// book holds it and reads back the same; one the server holds comes down as it is.
TEST(CardMerge, APostalCodeOfEitherFormGoesUpAndComesDownAsItIs)
{
    for (const char *code : {"06236", "135-080"}) {
        SCOPED_TRACE(code);
        const PersonRecord server = recordOf(kPhoneCard);
        PersonRecord book = server;
        set(book, Field::ZipCode, QString::fromLatin1(code));
        set(book, Field::Address, QStringLiteral("서울특별시 강남구 테헤란로 152 (역삼동)"));
        const QByteArray merged =
            mergedCard(kPhoneCard, server, book, QStringLiteral("other"), vexal::testing::fixedTime());
        EXPECT_TRUE(merged.contains(QByteArray(";") + code + ";")) << merged.constData();
        expectReadsBack(merged, book);

        const QByteArray card =
            QByteArray(kPhoneCard).replace("END:VCARD", QByteArray("ADR:;;;;;") + code + ";\r\nEND:VCARD");
        EXPECT_EQ(vexal::store::fieldText(recordOf(card), Field::ZipCode), QString::fromLatin1(code));
    }
}

TEST(CardMerge, AShortenedFieldTheUserDidNotTouchIsNotSentBackShortened)
{
    const QByteArray card = QStringLiteral("BEGIN:VCARD\r\nVERSION:4.0\r\nFN:Ñoño\r\nNOTE:\U0001F3B5 song\r\n"
                                           "TEL;TYPE=cell:010-1111-2222\r\nEND:VCARD\r\n")
                                .toUtf8();
    const PersonRecord server = recordOf(card);
    PersonRecord book = server;
    set(book, Field::HandPhone, QStringLiteral("010-2222-3333"));
    const QByteArray merged =
        mergedCard(card, server, book, QStringLiteral("new-uid"), vexal::testing::fixedTime());
    EXPECT_TRUE(merged.contains(QStringLiteral("FN:Ñoño\r\nNOTE:\U0001F3B5 song\r\n").toUtf8()))
        << merged.constData();
    EXPECT_TRUE(merged.contains("TEL;TYPE=cell:010-2222-3333\r\n"));
    EXPECT_TRUE(merged.contains("UID:new-uid\r\n")) << "a card without a UID gets one";
}

TEST(CardMerge, AVersion21CardKeepsItsLinesAndGetsItsNewTextWrittenAs21ReadsIt)
{
    const QByteArray card =
        "BEGIN:VCARD\r\nVERSION:2.1\r\nN;CHARSET=UTF-8:Kim;Minsu\r\n"
        "NOTE;ENCODING=QUOTED-PRINTABLE:one=0D=0A=\r\ntwo\r\n"
        "TEL;CELL;ENCODING=QUOTED-PRINTABLE:010=2D1111=2D2222\r\nTEL;FAX:02-1\r\nEND:VCARD\r\n";
    const struct {
        std::vector<std::pair<Field, QString>> edits;
        QList<QByteArray> present;
        QByteArray gone;
    } cases[] = {
        {{{Field::HandPhone, QStringLiteral("010-2222-3333")}, {Field::Name, QStringLiteral("김민수")}},
         {"NOTE;ENCODING=QUOTED-PRINTABLE:one=0D=0A=\r\ntwo\r\n", "TEL;FAX:02-1\r\n",
          "TEL;CELL:010-2222-3333\r\n", QStringLiteral("N;CHARSET=UTF-8:김;민수;;;\r\n").toUtf8()},
         "010=2D1111"},
        {{{Field::Memo, QStringLiteral("셋; 넷\r\n다섯, 여섯 \\ 끝")}, {Field::Job, QStringLiteral("과장")}},
         {"NOTE;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:",
          QStringLiteral("TITLE;CHARSET=UTF-8:과장\r\n").toUtf8()},
         "one=0D=0A"},
    };
    for (const auto &c : cases) {
        const PersonRecord server = recordOf(card);
        PersonRecord book = server;
        for (const auto &[field, text] : c.edits)
            set(book, field, text);
        const QByteArray merged =
            mergedCard(card, server, book, QStringLiteral("u"), vexal::testing::fixedTime());
        for (const QByteArray &line : c.present)
            EXPECT_TRUE(merged.contains(line)) << line.constData() << " is not in:\n" << merged.constData();
        EXPECT_FALSE(merged.contains(c.gone)) << merged.constData();
        expectReadsBack(merged, book);
    }
}

// A card as the multiget's XML gives it (line ends without CR) goes up with CR LF throughout;
// the fields the decisions keep off the card stay as the server has them.
TEST(CardMerge, BareLineEndsBecomeCrLfAndWithheldFieldsKeepTheServersValue)
{
    QByteArray bare = kPhoneCard;
    bare.replace("\r\n", "\n");
    const PersonRecord server = recordOf(bare);
    PersonRecord book = server;
    set(book, Field::HandPhone, QStringLiteral("010-9999-8888"));
    set(book, Field::Name, QStringLiteral("홍길동 (2)"));
    set(book, Field::Sex, QStringLiteral("남자"));
    const FieldSet withheld = fieldBit(Field::Name) | fieldBit(Field::Sex);
    const QByteArray merged =
        mergedCard(bare, server, book, QStringLiteral("u"), vexal::testing::fixedTime(), withheld);
    EXPECT_EQ(merged.count('\n'), merged.count("\r\n")) << merged.constData();
    EXPECT_TRUE(merged.contains("TEL;TYPE=CELL,PREF:010-9999-8888\r\n"));
    EXPECT_TRUE(merged.contains(QStringLiteral("FN:홍길동\r\nN:홍;길동;;;\r\n").toUtf8()))
        << merged.constData();
    EXPECT_TRUE(merged.contains(" BQUFBQUFBQUFBQUFBQUFB\r\n")) << "a folded line keeps its fold";
    EXPECT_FALSE(merged.contains("GENDER"));

    const QByteArray fresh = newCard(book, QStringLiteral("u"), vexal::testing::fixedTime(), withheld);
    EXPECT_FALSE(fresh.contains("GENDER"));
    EXPECT_TRUE(fresh.contains(QStringLiteral("FN:홍길동 (2)\r\n").toUtf8())) << "a new card has a name";
}
