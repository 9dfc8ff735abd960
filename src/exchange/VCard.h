#pragma once

#include "exchange/SourcePerson.h"
#include "store/PersonRecord.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// vCard files: reading versions 2.1, 3.0 and 4.0, and writing 4.0 (RFC 6350, UTF-8).
//
// How a person's twenty fields travel in a vCard:
//   Name            FN, and N split into family and given name
//   Phone           TEL;VALUE=text;TYPE=voice
//   HandPhone       TEL;VALUE=text;TYPE=cell
//   Email           EMAIL
//   Url             URL (X-VEXAL-URL when the text holds a backslash, which a URI cannot)
//   NickName        NICKNAME
//   Birth           BDAY when the birthday is a complete date, otherwise X-VEXAL-BIRTH; a lunar
//                   birthday (음력) as X-VEXAL-LUNAR-BIRTH, with LEAP-MONTH=TRUE for a leap
//                   month (윤달), and no BDAY, so that phones show no wrong date
//   Address,ZipCode ADR: the address as the street, the postal code as the postal code
//   Job             TITLE (ROLE is read when there is no TITLE)
//   Memo            NOTE
//   Sex             GENDER M or F ("남자", "여자"), any other text as X-VEXAL-SEX
//   San, Zumin, Hobby, Cars, Age, BloodType, ResPect, Date
//                   X-VEXAL-SAN, X-VEXAL-ZUMIN, ... (HOBBY of RFC 6715 is read too)
// The texts that stand for blank input ("[없음]", "[빠짐]", "?", "000000-0000000", "000-000",
// an untouched birthday) are not written: reading applies the record rules to the missing
// value and so brings them back. Every X-VEXAL- property is also read for a standard one the
// card lacks; where a card carries both, the standard property wins.
namespace vexal::exchange {

// The property of a lunar birthday: its value the stored text ("1950년03월05일").
extern const QString kLunarBirthProperty; // "X-VEXAL-LUNAR-BIRTH"

struct VCardParameter {
    QString name;       // upper case; 2.1's bare values are named (TYPE, ENCODING)
    QStringList values; // comma lists split, quotes removed
};

struct VCardProperty {
    qint64 line = 0; // where the property starts
    QString group;   // "item1" of "item1.TEL", else empty
    QString name;    // upper case
    QList<VCardParameter> parameters;
    // The value after quoted-printable and character set decoding, still escaped as the
    // card's version escapes it.
    QString value;

    // The values of a parameter, all occurrences together.
    QStringList parameter(const QString &name) const;
    // Whether TYPE holds `type`, without regard to letter case.
    bool hasType(const QString &type) const;
};

// The field a TEL property goes to: a mobile number to HandPhone, a voice number (any number
// not marked fax, pager, modem, bbs or textphone, or marked voice too) to Phone; nothing for
// the rest.
std::optional<store::Field> telephoneField(const VCardProperty &property);

struct VCard {
    qint64 line = 0; // the line of BEGIN:VCARD
    QString version; // as written ("2.1", "3.0", "4.0"); empty when missing
    QList<VCardProperty> properties;
    bool ended = true; // END:VCARD was found
    QStringList notes; // what the reading passed over or mended, each naming its line
};

// Splits a file into its cards. Lines end in CR LF or LF; folded lines are joined (3.0 and
// 4.0 drop the one blank that begins a continuation, 2.1 keeps it); quoted-printable values
// continue over soft line breaks. Text is UTF-8 unless a value names its CHARSET (EUC-KR and
// the other names of CP949 included) or the file is not UTF-8 at all, when CP949 is assumed.
// Cards inside a card (2.1's AGENT) and lines outside any card are passed over, a card inside
// a card with a note on the outer card; a quoted-printable value cut off after a soft line
// break ("=" at its very end) loses that "=", with a note.
QList<VCard> parseVCards(const QByteArray &data);

// A text value unescaped: "\n" and "\N" are line breaks, "\\", "\,", "\;" and "\:" the
// characters themselves. In 2.1, which writes line breaks as quoted-printable, only "\;" and
// "\\" are escapes.
QString unescapeVCardText(const QString &value, const QString &version);
// Splits a value at every `separator` not preceded by a backslash (the parts stay escaped).
QStringList splitVCardValue(const QString &value, QChar separator);
// Escapes text for a 4.0 text value: backslash, comma, semicolon and line breaks.
QString escapeVCardText(const QString &text);

// The family and the given name a Korean or Western name splits into for N: a name of
// Hangul syllables keeps its first syllable (or a known two-syllable family name such as
// 남궁 or 제갈) as the family name; a name of words gives its first word (Hangul) or its last
// word (Latin letters); any other name is all family name.
void splitPersonName(const QString &name, QString *family, QString *given);

// The person a card describes. A card with neither FN nor N gives an empty name.
SourcePerson personFromVCard(const VCard &card);

// The people of a vCard file's bytes, one per card, in file order.
SourceBook peopleFromVCards(const QByteArray &data);

// One stored record as a vCard 4.0: UTF-8, CR LF line ends, lines folded at 75 bytes
// without splitting a character.
QByteArray vCardFromRecord(const store::PersonRecord &record);

// Folds one content line (without its CR LF) at 75 bytes; the continuation lines begin with
// one blank. A UTF-8 character is never split. The result ends in CR LF.
QByteArray foldVCardLine(const QByteArray &line);

} // namespace vexal::exchange
