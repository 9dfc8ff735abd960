// vCard reading and writing: folding, escaping, the versions' differences and how each
// property becomes an input.
#include "exchange/VCard.h"

#include "ExchangeTestSupport.h"
#include "text/Cp949.h"

#include <QStringDecoder>

#include <gtest/gtest.h>

using namespace vexal::exchange;
using vexal::store::Field;
using vexal::testing::personFrom;

namespace {

QByteArray card(const char *version, const QStringList &lines)
{
    QByteArray data = "BEGIN:VCARD\r\nVERSION:" + QByteArray(version) + "\r\n";
    for (const QString &line : lines)
        data += line.toUtf8() + "\r\n";
    return data + "END:VCARD\r\n";
}

SourcePerson onlyPerson(const QByteArray &data)
{
    const QList<VCard> cards = parseVCards(data);
    EXPECT_EQ(cards.size(), 1);
    return cards.isEmpty() ? SourcePerson() : personFromVCard(cards.first());
}

} // namespace

TEST(VCardFold, LinesStayWithin75BytesWithoutSplittingACharacter)
{
    // Hangul (3 bytes in UTF-8) after one ASCII byte, so the 75-byte limit falls inside one.
    const QByteArray line = "NOTE:x" + QString(120, QChar(0xAC00)).toUtf8();
    const QByteArray folded = foldVCardLine(line);
    ASSERT_TRUE(folded.endsWith("\r\n"));
    const QList<QByteArray> physical = folded.chopped(2).split('\n');
    ASSERT_GT(physical.size(), 4);
    QByteArray unfolded;
    for (qsizetype i = 0; i < physical.size(); ++i) {
        QByteArray l = physical[i];
        if (l.endsWith('\r'))
            l.chop(1);
        EXPECT_LE(l.size(), 75) << i;
        if (i + 1 < physical.size()) {
            EXPECT_GE(l.size(), 73) << "lines are filled up to the limit: " << i;
        }
        if (i > 0) {
            ASSERT_TRUE(l.startsWith(' ')) << i;
            l = l.mid(1);
        }
        QStringDecoder utf8(QStringDecoder::Utf8);
        const QString decoded = utf8(l);
        EXPECT_FALSE(utf8.hasError()) << "line " << i << " splits a character";
        unfolded += l;
    }
    EXPECT_EQ(unfolded, line);
    EXPECT_EQ(foldVCardLine("FN:short"), QByteArray("FN:short\r\n"));
    EXPECT_EQ(foldVCardLine(QByteArray(75, 'a')), QByteArray(75, 'a') + "\r\n");
}

TEST(VCardText, EscapingAndUnescapingAreInverse)
{
    const QString texts[] = {
        QStringLiteral("plain"),
        QStringLiteral("a,b;c\\d"),
        QStringLiteral("첫 줄\r\n둘째 줄\r\n"),
        QStringLiteral("\\n is not a line break"),
        QStringLiteral("tab\there"),
        QString(),
    };
    for (const QString &text : texts) {
        const QString escaped = escapeVCardText(text);
        EXPECT_FALSE(escaped.contains(QLatin1Char('\n'))) << text.toStdString();
        QString expected = text;
        expected.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        EXPECT_EQ(unescapeVCardText(escaped, QStringLiteral("4.0")), expected);
    }
    EXPECT_EQ(escapeVCardText(QStringLiteral("a,b;c\\d\r\ne")), QStringLiteral("a\\,b\\;c\\\\d\\ne"));
    EXPECT_EQ(unescapeVCardText(QStringLiteral("a\\Nb\\:c"), QStringLiteral("3.0")),
              QStringLiteral("a\nb:c"));
    // 2.1 writes line breaks as quoted-printable: a backslash before n stays.
    EXPECT_EQ(unescapeVCardText(QStringLiteral("C:\\new\\;x"), QStringLiteral("2.1")),
              QStringLiteral("C:\\new;x"));
    EXPECT_EQ(splitVCardValue(QStringLiteral("a\\;b;c;;"), QLatin1Char(';')),
              (QStringList{QStringLiteral("a\\;b"), QStringLiteral("c"), QString(), QString()}));
}

TEST(VCardRead, FoldedLinesJoinByTheirVersionsRule)
{
    // 3.0 and 4.0 drop the blank that begins a continuation; 2.1 keeps it (RFC 822 folding).
    EXPECT_EQ(onlyPerson(card("3.0",
                              {QStringLiteral("FN:홍길"), QStringLiteral(" 동"),
                               QStringLiteral("TITLE:Senior"), QStringLiteral("  Engineer")}))
                  .input.Job,
              QStringLiteral("Senior Engineer"));
    const SourcePerson v21 = onlyPerson(
        card("2.1", {QStringLiteral("FN:Kim"), QStringLiteral("TITLE:Senior"), QStringLiteral(" Engineer")}));
    EXPECT_EQ(v21.input.Job, QStringLiteral("Senior Engineer"));
    EXPECT_EQ(onlyPerson(card("4.0", {QStringLiteral("FN:홍길"), QStringLiteral(" 동")})).input.Name,
              QStringLiteral("홍길동"));
    // LF line ends serve as well as CR LF.
    QByteArray lf = card("4.0", {QStringLiteral("FN:홍길"), QStringLiteral("\t동")});
    lf.replace("\r\n", "\n");
    EXPECT_EQ(onlyPerson(lf).input.Name, QStringLiteral("홍길동"));
}

TEST(VCardRead, TheFirstTelephoneOfEachKindIsTaken)
{
    struct Case {
        QStringList tels;
        const char *phone;
        const char *handPhone;
    };
    const Case cases[] = {
        {{QStringLiteral("TEL;TYPE=fax:02-1"), QStringLiteral("TEL;TYPE=home:02-2"),
          QStringLiteral("TEL:02-3")},
         "02-2",
         ""},
        {{QStringLiteral("TEL;CELL:010-1"), QStringLiteral("TEL;CELL;VOICE:010-2"),
          QStringLiteral("TEL;WORK:02-9")},
         "02-9",
         "010-1"},
        {{QStringLiteral("TEL;TYPE=\"cell,voice\":010-7")}, "", "010-7"},
        {{QStringLiteral("TEL;TYPE=FAX,VOICE:02-5"), QStringLiteral("TEL;TYPE=pager:012-1")}, "02-5", ""},
        {{QStringLiteral("TEL;VALUE=uri;TYPE=voice:tel:+82-2-555-0101;ext=7")}, "+82-2-555-0101", ""},
        {{QStringLiteral("TEL;TYPE=cell:"), QStringLiteral("TEL;TYPE=cell:010-3")},
         "",
         "010-3"}, // empty ones do not count
    };
    for (const Case &c : cases) {
        const SourcePerson p = onlyPerson(card("3.0", QStringList{QStringLiteral("FN:김")} + c.tels));
        EXPECT_EQ(p.input.Phone, QString::fromUtf8(c.phone)) << c.tels.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(p.input.HandPhone, QString::fromUtf8(c.handPhone))
            << c.tels.join(QLatin1Char('|')).toStdString();
    }
}

TEST(VCardRead, BirthdaysBecomeTheMasksText)
{
    struct Case {
        const char *bday;
        const char *birth; // the input; "" for a birthday that is not taken
    };
    const Case cases[] = {
        {"BDAY:19800315", "1980년03월15일"},
        {"BDAY:1980-03-15", "1980년03월15일"},
        {"BDAY:1980-03-15T10:00:00Z", "1980년03월15일"},
        {"BDAY:--0315", "    년03월15일"},
        {"BDAY:--03-15", "    년03월15일"},
        {"BDAY:1980", "1980년  월  일"},
        {"BDAY:1980-03", "1980년03월  일"},
        {"BDAY;X-APPLE-OMIT-YEAR=1604:1604-03-15", "    년03월15일"},
        {"BDAY:19800230", ""}, // no such day
        {"BDAY:--0230", ""},
        {"BDAY;VALUE=text:봄 어느 날", ""},
        {"BDAY:circa 1980", ""},
    };
    for (const Case &c : cases) {
        const SourcePerson p = onlyPerson(card("4.0", {QStringLiteral("FN:김"), QString::fromUtf8(c.bday)}));
        const QString expected = *c.birth ? QString::fromUtf8(c.birth) : vexal::store::kUntouchedBirth;
        EXPECT_EQ(p.input.Birth, expected) << c.bday;
        EXPECT_EQ(p.notes.size(), *c.birth ? 0 : 1) << c.bday;
    }
}

TEST(VCardRead, NamesComeFromFnOrElseFromN)
{
    struct Case {
        QStringList lines;
        const char *name;
    };
    const Case cases[] = {
        {{QStringLiteral("N:홍;길동;;;"), QStringLiteral("FN:홍 길동")}, "홍 길동"},
        {{QStringLiteral("N:홍;길동;;;")}, "홍길동"},
        {{QStringLiteral("N:남궁;민수")}, "남궁민수"},
        {{QStringLiteral("N:Smith;John;Q.;Dr.;Jr.")}, "Dr. John Q. Smith Jr."},
        {{QStringLiteral("FN:  "), QStringLiteral("N:Choi;Jiwoo")}, "Jiwoo Choi"},
        {{QStringLiteral("X-VEXAL-NAME:별칭만")}, "별칭만"},
        {{QStringLiteral("EMAIL:nobody@example.com")}, ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(onlyPerson(card("3.0", c.lines)).input.Name, QString::fromUtf8(c.name)) << c.name;
}

TEST(VCardWrite, NamesSplitIntoFamilyAndGivenName)
{
    struct Case {
        const char *name, *family, *given;
    };
    const Case cases[] = {
        {"홍길동", "홍", "길동"},
        {"남궁민수", "남궁", "민수"},
        {"제갈량", "제갈", "량"},
        {"남궁", "남", "궁"},
        {"홍 길동", "홍", "길동"},
        {"John Smith", "Smith", "John"},
        {"Madonna", "Madonna", ""},
        {"김", "김", ""},
        {"", "", ""},
    };
    for (const Case &c : cases) {
        QString family, given;
        splitPersonName(QString::fromUtf8(c.name), &family, &given);
        EXPECT_EQ(family, QString::fromUtf8(c.family)) << c.name;
        EXPECT_EQ(given, QString::fromUtf8(c.given)) << c.name;
    }
}

TEST(VCardWrite, PlaceholdersAreNotWrittenAsValues)
{
    // Only the name typed: every other field holds the dialog's untouched value.
    const QString vcard =
        QString::fromUtf8(vCardFromRecord(personFrom({{Field::Name, QStringLiteral("김철수")}})));
    EXPECT_EQ(
        vcard,
        QStringLiteral("BEGIN:VCARD\r\nVERSION:4.0\r\nFN:김철수\r\nN:김;철수;;;\r\nGENDER:M\r\n"
                       "X-VEXAL-CARS:없다\r\nX-VEXAL-DATE:2000년 8월 5일 14시 3분 9초 \r\nEND:VCARD\r\n"));
}

TEST(VCardWrite, EveryFieldHasItsProperty)
{
    const QString vcard = QString::fromUtf8(vCardFromRecord(personFrom({
        {Field::Name, QStringLiteral("홍길동")},
        {Field::Phone, QStringLiteral("02-555-1234")},
        {Field::HandPhone, QStringLiteral("010-1234-5678")},
        {Field::Email, QStringLiteral("hong@example.com")},
        {Field::Url, QStringLiteral("http://example.com/a,b")},
        {Field::NickName, QStringLiteral("길동,홍")},
        {Field::Birth, QStringLiteral("1980년03월15일")},
        {Field::Sex, QStringLiteral("여자")},
        {Field::Address, QStringLiteral("서울시 강남구 역삼동; 1번지")},
        {Field::ZipCode, QStringLiteral("135-080")},
        {Field::Job, QStringLiteral("의사")},
        {Field::Memo, QStringLiteral("첫 줄\n둘째 줄")},
        {Field::San, QStringLiteral("서울")},
        {Field::Age, QStringLiteral("45")},
        {Field::Zumin, QStringLiteral("800315-1234567")},
        {Field::Hobby, QStringLiteral("바둑과 등산")},
        {Field::Cars, QStringLiteral("있다")},
        {Field::BloodType, QStringLiteral("AB")},
        {Field::ResPect, QStringLiteral("세종대왕")},
    })));
    const QStringList lines = vcard.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    EXPECT_EQ(lines,
              (QStringList{QStringLiteral("BEGIN:VCARD"),
                           QStringLiteral("VERSION:4.0"),
                           QStringLiteral("FN:홍길동"),
                           QStringLiteral("N:홍;길동;;;"),
                           QStringLiteral("TEL;VALUE=text;TYPE=voice:02-555-1234"),
                           QStringLiteral("TEL;VALUE=text;TYPE=cell:010-1234-5678"),
                           QStringLiteral("EMAIL:hong@example.com"),
                           QStringLiteral("URL:http://example.com/a,b"),
                           QStringLiteral("NICKNAME:길동\\,홍"),
                           QStringLiteral("BDAY:19800315"),
                           QStringLiteral("GENDER:F"),
                           QStringLiteral("ADR:;;서울시 강남구 역삼동\\; 1번지;;;135-080;"),
                           QStringLiteral("TITLE:의사"),
                           QStringLiteral("NOTE:첫 줄\\n둘째 줄"),
                           QStringLiteral("X-VEXAL-SAN:서울"),
                           QStringLiteral("X-VEXAL-AGE:45"),
                           QStringLiteral("X-VEXAL-ZUMIN:800315-1234567"),
                           QStringLiteral("X-VEXAL-HOBBY:바둑과 등산"),
                           QStringLiteral("X-VEXAL-CARS:있다"),
                           QStringLiteral("X-VEXAL-BLOODTYPE:AB"),
                           QStringLiteral("X-VEXAL-RESPECT:세종대왕"),
                           QStringLiteral("X-VEXAL-DATE:2000년 8월 5일 14시 3분 9초 "),
                           QStringLiteral("END:VCARD")}));
}

TEST(VCardRead, StandardPropertiesWinOverTheProgramsOwn)
{
    const SourcePerson p =
        onlyPerson(card("4.0",
                        {QStringLiteral("X-VEXAL-JOB:옛 직업"), QStringLiteral("FN:김"),
                         QStringLiteral("TITLE:새 직업"), QStringLiteral("X-VEXAL-HOBBY:독서하기"),
                         QStringLiteral("X-VEXAL-SEX:모름"), QStringLiteral("GENDER:U")}));
    EXPECT_EQ(p.input.Job, QStringLiteral("새 직업"));
    EXPECT_EQ(p.input.Hobby, QStringLiteral("독서하기"));
    EXPECT_EQ(p.input.Sex, QStringLiteral("모름")) << "GENDER U names neither 남자 nor 여자";
    EXPECT_EQ(p.lineOf(Field::Job), 5) << "the line of TITLE";
}

TEST(VCardRead, ACp949FileWithoutCharsetIsReadAsCp949)
{
    QByteArray data = "BEGIN:VCARD\r\nVERSION:2.1\r\nN:";
    data += vexal::text::toCp949(QStringLiteral("강;감찬"));
    data += "\r\nNOTE;ENCODING=QUOTED-PRINTABLE:=B0=A1=0D=0A=B3=AA\r\nEND:VCARD\r\n";
    const SourcePerson p = onlyPerson(data);
    EXPECT_EQ(p.input.Name, QStringLiteral("강감찬"));
    EXPECT_EQ(p.input.Memo, QStringLiteral("가\r\n나"));
}

TEST(VCardRead, AQuotedPrintableValueCutOffAfterASoftBreakLosesTheEqualsSign)
{
    const QByteArray data = "BEGIN:VCARD\r\nVERSION:2.1\r\n"
                            "FN;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:=ED=99=8D=EA=B8=B8=EB=8F=99=\r\n"
                            "END:VCARD\r\n";
    const QList<VCard> cards = parseVCards(data);
    ASSERT_EQ(cards.size(), 1);
    const SourcePerson person = personFromVCard(cards[0]);
    EXPECT_EQ(person.input.Name, QStringLiteral("홍길동"));
    ASSERT_EQ(person.notes.size(), 1);
    EXPECT_TRUE(person.notes[0].startsWith(QStringLiteral("3번째 줄: FN의 quoted-printable 값")))
        << person.notes[0].toStdString();
}

TEST(VCardRead, CardsInsideCardsAndLinesOutsideArePassedOver)
{
    const QByteArray data =
        "stray line\r\nFN:nobody\r\n"
        "BEGIN:VCARD\r\nVERSION:2.1\r\nFN:Boss\r\n"
        "AGENT:\r\nBEGIN:VCARD\r\nVERSION:2.1\r\nFN:Secretary\r\nTEL:02-1\r\nEND:VCARD\r\n"
        "TEL:02-2\r\nEND:VCARD\r\n"
        "begin:vcard\r\nversion:3.0\r\nfn:lower case\r\nend:vcard\r\n"
        "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Unended\r\n";
    const QList<VCard> cards = parseVCards(data);
    ASSERT_EQ(cards.size(), 3);
    const SourcePerson boss = personFromVCard(cards[0]);
    EXPECT_EQ(boss.line, 3);
    EXPECT_EQ(boss.input.Name, QStringLiteral("Boss"));
    EXPECT_EQ(boss.input.Phone, QStringLiteral("02-2"));
    ASSERT_EQ(boss.notes.size(), 1) << "the card inside is said";
    EXPECT_EQ(boss.notes[0], QStringLiteral("7번째 줄: 카드 안의 카드는 건너뛰었습니다"));
    EXPECT_EQ(personFromVCard(cards[1]).input.Name, QStringLiteral("lower case"));
    const SourcePerson unended = personFromVCard(cards[2]);
    EXPECT_EQ(unended.input.Name, QStringLiteral("Unended"));
    EXPECT_FALSE(cards[2].ended);
    ASSERT_EQ(unended.notes.size(), 1);
    EXPECT_TRUE(unended.notes[0].contains(QLatin1String("END:VCARD")));
}
