#include "exchange/VCard.h"

#include "store/BirthCalendar.h"
#include "text/Cp949.h"

#include <QDate>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QUrl>

#include <array>

namespace vexal::exchange {

const QString kLunarBirthProperty = QStringLiteral("X-VEXAL-LUNAR-BIRTH");

using store::Field;

namespace {

// ---- reading: lines, properties, cards ------------------------------------------------------

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

// The part of a content line before the value: up to the first ':' outside double quotes.
// -1 when the line has no ':' (yet: its parameters may go on in a folded line).
qsizetype valueStart(const QByteArray &line)
{
    // Quotes are tracked because a quoted parameter value may hold a colon: in `X;P="a:b":c` the
    // value starts after the second colon, not the first.
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const char c = line.at(i);
        if (c == '"')
            quoted = !quoted;
        else if (c == ':' && !quoted)
            return i;
    }
    return -1;
}

// Looks for the encoding's name anywhere in the raw head, since ParseVCards has to know it before
// the logical line is complete and can be parsed. A line whose first character is the colon has no
// head and gives false.
bool isQuotedPrintable(const QByteArray &line)
{
    const qsizetype colon = valueStart(line);
    return colon > 0 && line.left(colon).toUpper().contains("QUOTED-PRINTABLE");
}

// Returns bytes, not text, because one character may be spread over several escapes: "=ED=95=9C"
// becomes the three UTF-8 bytes of "한". The charset is applied afterwards by decodeCharset.
QByteArray decodeQuotedPrintable(const QByteArray &in)
{
    QByteArray out;
    out.reserve(in.size());
    const auto hex = [](char c) -> int {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        return -1;
    };
    for (qsizetype i = 0; i < in.size(); ++i) {
        const char c = in.at(i);
        // Both hex digits must exist and be valid; otherwise the '=' is copied as it stands and
        // the characters after it are read normally, so a malformed escape loses nothing.
        if (c == '=' && i + 2 < in.size()) {
            const int hi = hex(in.at(i + 1));
            const int lo = hex(in.at(i + 2));
            if (hi >= 0 && lo >= 0) {
                out.append(static_cast<char>(hi * 16 + lo));
                i += 2;
                continue;
            }
        }
        out.append(c);
    }
    return out;
}

bool isCp949Name(const QString &upper)
{
    static const char *const names[] = {"EUC-KR",   "EUCKR",          "CP949",       "MS949",
                                        "UHC",      "KS_C_5601-1987", "KS_C_5601",   "KSC5601",
                                        "KSC_5601", "X-WINDOWS-949",  "WINDOWS-949", "KS_C_5601-1989"};
    for (const char *name : names) {
        if (upper == QLatin1String(name))
            return true;
    }
    return false;
}

// Tries the declared charset first and comes back to the encoding detected for the whole input
// when the charset is absent or unknown to Qt. The names handled by hand come before
// QStringDecoder, so the Korean aliases do not depend on which codecs Qt was built with.
QString decodeCharset(const QByteArray &bytes, const QString &charset, TextEncoding fallback)
{
    const QString cs = charset.trimmed().toUpper();
    if (cs.isEmpty())
        return decodeText(bytes, fallback);
    if (cs == QLatin1String("UTF-8") || cs == QLatin1String("UTF8"))
        return QString::fromUtf8(bytes);
    if (isCp949Name(cs))
        return text::fromCp949(bytes);
    if (cs == QLatin1String("US-ASCII") || cs == QLatin1String("ASCII") || cs == QLatin1String("ISO-8859-1")
        || cs == QLatin1String("LATIN1"))
        return QString::fromLatin1(bytes);
    QStringDecoder decoder(cs.toLatin1().constData());
    if (decoder.isValid())
        return decoder(bytes);
    return decodeText(bytes, fallback);
}

// RFC 6868: ^n, ^^ and ^' in parameter values.
QString decodeCaret(const QString &value)
{
    if (!value.contains(QLatin1Char('^')))
        return value;
    QString out;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        // A '^' before any other character, or at the very end, is not an escape and is kept.
        // Taking both characters of a pair at once makes "^^n" come out as "^n" and not as '^'
        // with a line feed.
        if (c == QLatin1Char('^') && i + 1 < value.size()) {
            const QChar n = value.at(i + 1);
            if (n == QLatin1Char('n')) {
                out += QLatin1Char('\n');
                ++i;
                continue;
            }
            if (n == QLatin1Char('^') || n == QLatin1Char('\'')) {
                out += n == QLatin1Char('^') ? QLatin1Char('^') : QLatin1Char('"');
                ++i;
                continue;
            }
        }
        out += c;
    }
    return out;
}

// Splits at `separator` outside double quotes.
QList<QByteArray> splitOutsideQuotes(const QByteArray &text, char separator)
{
    // Quotes are kept in the parts; parseParameter removes them. Empty parts are kept too, and
    // there is always at least one part, which is why parseProperty may call first() on the
    // result. The split works on undecoded bytes, and in UTF-8 and CP949 no byte of a multi-byte
    // character equals ';', ',' or '"'.
    QList<QByteArray> parts;
    QByteArray part;
    bool quoted = false;
    for (char c : text) {
        if (c == '"')
            quoted = !quoted;
        if (c == separator && !quoted) {
            parts << part;
            part.clear();
        } else {
            part += c;
        }
    }
    parts << part;
    return parts;
}

VCardParameter parseParameter(const QByteArray &raw, TextEncoding fallback)
{
    VCardParameter p;
    const qsizetype eq = raw.indexOf('=');
    QByteArray values = raw;
    if (eq < 0) {
        // vCard 2.1 names only the value: "TEL;CELL;VOICE", "NOTE;QUOTED-PRINTABLE".
        const QByteArray upper = raw.trimmed().toUpper();
        const bool encoding = upper == "QUOTED-PRINTABLE" || upper == "BASE64" || upper == "8BIT"
            || upper == "7BIT" || upper == "B";
        p.name = encoding ? QStringLiteral("ENCODING") : QStringLiteral("TYPE");
    } else {
        p.name = QString::fromLatin1(raw.left(eq).trimmed()).toUpper();
        values = raw.mid(eq + 1);
    }
    for (QByteArray v : splitOutsideQuotes(values, ',')) {
        v = v.trimmed();
        if (v.size() >= 2 && v.startsWith('"') && v.endsWith('"'))
            v = v.mid(1, v.size() - 2);
        p.values << decodeCaret(decodeText(v, fallback));
    }
    return p;
}

// One unfolded content line made into a property; false for a line with no ':'.
bool parseProperty(const QByteArray &line, qint64 lineNumber, TextEncoding fallback, VCardProperty *out)
{
    // *out is written only when the result is true.
    const qsizetype colon = valueStart(line);
    if (colon < 0)
        return false;
    const QList<QByteArray> head = splitOutsideQuotes(line.left(colon), ';');
    VCardProperty p;
    p.line = lineNumber;
    QByteArray name = head.first().trimmed();
    // A group prefix ties related properties together: "item1.EMAIL" is stored as group "item1"
    // and name "EMAIL". Without the cut, the comparisons by name would miss grouped properties.
    if (const qsizetype dot = name.lastIndexOf('.'); dot >= 0) {
        p.group = QString::fromLatin1(name.left(dot));
        name = name.mid(dot + 1);
    }
    // Property names ignore case in vCard; storing them in upper case lets the code that reads
    // them compare with plain upper-case literals.
    p.name = QString::fromLatin1(name).toUpper();
    for (qsizetype i = 1; i < head.size(); ++i) {
        if (!head.at(i).trimmed().isEmpty())
            p.parameters << parseParameter(head.at(i), fallback);
    }
    QByteArray value = line.mid(colon + 1);
    const QStringList encoding = p.parameter(QStringLiteral("ENCODING"));
    const QString enc = encoding.isEmpty() ? QString() : encoding.first().toUpper();
    if (enc == QLatin1String("B") || enc == QLatin1String("BASE64")) {
        *out = p; // pictures and sounds: nothing of a person's text, the value stays empty
        return true;
    }
    // The transfer encoding has to come off before the charset is applied, because the charset
    // describes the bytes behind the escapes.
    if (enc == QLatin1String("QUOTED-PRINTABLE"))
        value = decodeQuotedPrintable(value);
    const QStringList charset = p.parameter(QStringLiteral("CHARSET"));
    p.value = decodeCharset(value, charset.isEmpty() ? QString() : charset.first(), fallback);
    *out = p;
    return true;
}

// ---- reading: from properties to a person --------------------------------------------------

bool hasHangul(const QString &text)
{
    // Counts only precomposed syllables, U+AC00 to U+D7A3; single consonants and vowels do not
    // make a text Hangul here.
    for (QChar c : text) {
        if (c.unicode() >= 0xAC00 && c.unicode() <= 0xD7A3)
            return true;
    }
    return false;
}

bool hasLatinLetter(const QString &text)
{
    for (QChar c : text) {
        if ((c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            || (c >= QLatin1Char('a') && c <= QLatin1Char('z')))
            return true;
    }
    return false;
}

bool isKorea(const QString &country)
{
    const QString c = country.trimmed().toLower();
    static const char *const names[] = {
        "kr", "kor", "korea", "south korea", "republic of korea", "korea, republic of", "korea (south)"};
    for (const char *name : names) {
        if (c == QLatin1String(name))
            return true;
    }
    return c == QStringLiteral("대한민국") || c == QStringLiteral("한국") || c == QStringLiteral("남한");
}

// Splits first and unescapes each part afterwards. The other order would turn an escaped ';' into
// a separator: "a\;b;c" must give "a;b" and "c".
QStringList components(const QString &value, const QString &version)
{
    QStringList parts = splitVCardValue(value, QLatin1Char(';'));
    for (QString &part : parts)
        part = unescapeVCardText(part, version);
    return parts;
}

// One part as given (blanks kept, so that a postal code typed in part such as "135-   " comes
// back as it was); empty when the part is missing or blank.
QString component(const QStringList &parts, int index)
{
    // value() gives an empty string for an index past the end, so cards that leave out trailing
    // components need no length check.
    const QString part = parts.value(index);
    return part.trimmed().isEmpty() ? QString() : part;
}

// The name N describes: Hangul in family-then-given order without a blank, any other name in
// the Western order.
QString nameFromN(const QString &value, const QString &version)
{
    QStringList parts = components(value, version);
    for (QString &part : parts)
        part.replace(QLatin1Char(','), QLatin1Char(' '));
    const QString family = component(parts, 0).trimmed();
    const QString given = component(parts, 1).trimmed();
    const QString additional = component(parts, 2).trimmed();
    if (hasHangul(family + given) && !hasLatinLetter(family + given))
        return family + given + additional;
    QStringList words;
    for (const QString &w :
         {component(parts, 3).trimmed(), given, additional, family, component(parts, 4).trimmed()}) {
        if (!w.isEmpty())
            words << w;
    }
    return words.join(QLatin1Char(' '));
}

// The address ADR describes, from the largest part to the smallest as Korean addresses go;
// the country only when it is not Korea.
QString addressFromAdr(const QStringList &parts)
{
    QStringList words;
    const QString country = component(parts, 6);
    if (!country.isEmpty() && !isKorea(country))
        words << country;
    // ADR runs from post office box (0) through extended address, street and locality to region
    // (4), so counting down puts the region first: ";;테헤란로 1;강남구;서울;;" gives "서울 강남구 테헤란로 1".
    // Index 5, the postal code, is missing from the list because PersonFromVCard stores it in a
    // field of its own.
    for (int index : {4, 3, 2, 1, 0}) {
        const QString part = component(parts, index);
        if (!part.isEmpty())
            words << part;
    }
    if (words.size() == 1)
        return words.first(); // as written, blanks included (this program writes only the street)
    for (QString &word : words)
        word = word.trimmed();
    return words.join(QLatin1Char(' '));
}

// Returns false for a value that is declared as text, fits none of the patterns, has no part left
// above zero or is refused by birthMaskText. The caller then leaves the birthday blank and adds a
// note.
bool parseBirthday(const VCardProperty &p, QString *mask)
{
    if (p.parameter(QStringLiteral("VALUE")).contains(QStringLiteral("text"), Qt::CaseInsensitive))
        return false;
    QString v = p.value.trimmed();
    // Drops a time of day: "19800102T093000Z" is read as "19800102".
    if (const qsizetype t = v.indexOf(QLatin1Char('T')); t >= 0)
        v = v.left(t);
    // Zero stands for a part the card does not give. "--0309" leaves year 0, month 3, day 9.
    int year = 0, month = 0, day = 0;
    // The hyphens are optional here, so "1980-01-02" and "19800102" both match. A year with a
    // month needs its hyphen: six bare digits match none of the patterns.
    static const QRegularExpression full(QStringLiteral("^(\\d{4})-?(\\d{2})-?(\\d{2})$"));
    static const QRegularExpression yearMonth(QStringLiteral("^(\\d{4})-(\\d{2})$"));
    static const QRegularExpression yearOnly(QStringLiteral("^(\\d{4})$"));
    static const QRegularExpression monthDay(QStringLiteral("^--(\\d{2})-?(\\d{2})$"));
    static const QRegularExpression monthOnly(QStringLiteral("^--(\\d{2})$"));
    static const QRegularExpression dayOnly(QStringLiteral("^---(\\d{2})$"));
    QRegularExpressionMatch m;
    if ((m = full.match(v)).hasMatch()) {
        year = m.captured(1).toInt();
        month = m.captured(2).toInt();
        day = m.captured(3).toInt();
    } else if ((m = yearMonth.match(v)).hasMatch()) {
        year = m.captured(1).toInt();
        month = m.captured(2).toInt();
    } else if ((m = yearOnly.match(v)).hasMatch()) {
        year = m.captured(1).toInt();
    } else if ((m = monthDay.match(v)).hasMatch()) {
        month = m.captured(1).toInt();
        day = m.captured(2).toInt();
    } else if ((m = monthOnly.match(v)).hasMatch()) {
        month = m.captured(1).toInt();
    } else if ((m = dayOnly.match(v)).hasMatch()) {
        day = m.captured(1).toInt();
    } else {
        return false;
    }
    // Apple's address book writes a birthday without a year with the year 1604.
    const QStringList omit = p.parameter(QStringLiteral("X-APPLE-OMIT-YEAR"));
    // The year is dropped only when it equals the one named in the parameter, so a birthday of
    // 1604-03-09 with X-APPLE-OMIT-YEAR=1604 keeps just month 3 and day 9, while any other year
    // stays.
    if (!omit.isEmpty() && omit.first().toInt() == year)
        year = 0;
    return year != 0 || month != 0 || day != 0 ? birthMaskText(year, month, day, mask) : false;
}

QString telephone(const VCardProperty &p, const QString &version)
{
    QString v = p.value.trimmed();
    const bool uri = p.parameter(QStringLiteral("VALUE")).contains(QStringLiteral("uri"), Qt::CaseInsensitive)
        || v.startsWith(QLatin1String("tel:"), Qt::CaseInsensitive);
    if (!uri)
        return unescapeVCardText(p.value, version);
    if (v.startsWith(QLatin1String("tel:"), Qt::CaseInsensitive))
        v = v.mid(4);
    if (const qsizetype semicolon = v.indexOf(QLatin1Char(';')); semicolon >= 0)
        v = v.left(semicolon); // ";ext=", ";phone-context="
    return QUrl::fromPercentEncoding(v.toUtf8());
}

// Accepts the one-letter codes as well as English and Korean words, in any case, and returns the
// form the record stores. Anything else gives an empty string, which PersonFromVCard treats as no
// value.
QString sexFrom(const QString &value)
{
    const QString v = value.trimmed().toLower();
    if (v.startsWith(QLatin1Char('m')) || v == QStringLiteral("남") || v == QStringLiteral("남자"))
        return QStringLiteral("남자");
    if (v.startsWith(QLatin1Char('f')) || v == QStringLiteral("여") || v == QStringLiteral("여자"))
        return QStringLiteral("여자");
    return QString();
}

// ---- writing -------------------------------------------------------------------------------

const QString kNone = QStringLiteral("[없음]");
// These two texts stand in a record for input left blank; exportedValue compares with them so that
// they do not leave the program as if they were data.
const QString kMissing = QStringLiteral("[빠짐]");

// The value a field is written with, or empty when it holds no more than the text that stands
// for blank input.
QString exportedValue(const store::PersonRecord &record, Field field)
{
    const QString v = store::fieldText(record, field);
    // Each placeholder counts only for its own fields. A memo that happens to read "[없음]" is real
    // text and is written.
    switch (field) {
    case Field::Email:
    case Field::Url:
    case Field::HandPhone:
    case Field::NickName:
        return v == kNone ? QString() : v;
    case Field::Hobby:
    case Field::Address:
    case Field::ResPect:
        return v == kMissing ? QString() : v;
    case Field::BloodType:
        return v == QLatin1String("?") ? QString() : v;
    case Field::Zumin:
        return v == QLatin1String("000000-0000000") ? QString() : v;
    case Field::ZipCode:
        return v == QLatin1String("000-000") ? QString() : v;
    case Field::Birth:
        return v == store::kUntouchedBirth ? QString() : v;
    default:
        return v;
    }
}

// "YYYYMMDD" for a complete birthday that is a real date, else empty.
QString completeBirthday(const QString &birth)
{
    static const QRegularExpression mask(QStringLiteral("^(\\d{4})년(\\d{2})월(\\d{2})일$"));
    const QRegularExpressionMatch m = mask.match(birth);
    if (!m.hasMatch())
        return QString();
    // The pattern checks only the digits, so QDate has to reject dates that do not exist:
    // "1981년02월30일" matches but gives an empty result, and VCardFromRecord then writes the
    // birthday as an X-VEXAL- property.
    const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    if (!date.isValid() || date.year() < 1)
        return QString();
    return m.captured(1) + m.captured(2) + m.captured(3);
}

// The fields written only as X-VEXAL- properties, in the order written.
constexpr Field kExtraFields[] = {Field::San,  Field::Age,       Field::Zumin,   Field::Hobby,
                                  Field::Cars, Field::BloodType, Field::ResPect, Field::Date};

// The counterpart of the prefix test in PersonFromVCard; the part after "X-VEXAL-" is what gets
// looked up there with fieldByName.
QString extraName(Field field)
{
    return QStringLiteral("X-VEXAL-") + QString::fromLatin1(store::fieldInfo(field).name).toUpper();
}

} // namespace

// ---- public --------------------------------------------------------------------------------

QStringList VCardProperty::parameter(const QString &name) const
{
    // Gathers the values of every parameter with this name, so "TYPE=home;TYPE=cell" and
    // "TYPE=home,cell" look alike to callers. The comparison is exact: ask with an upper-case
    // name, as parseParameter stores them.
    QStringList values;
    for (const VCardParameter &p : parameters) {
        if (p.name == name)
            values << p.values;
    }
    return values;
}

bool VCardProperty::hasType(const QString &type) const
{
    for (const QString &value : parameter(QStringLiteral("TYPE"))) {
        // Splits once more because a quoted list such as "cell,voice" arrives from parseParameter
        // as a single value.
        for (const QString &one : value.split(QLatin1Char(','))) {
            if (one.trimmed().compare(type, Qt::CaseInsensitive) == 0)
                return true;
        }
    }
    return false;
}

// Chooses the record field for a number, or none. A cell number goes to HandPhone whatever else it
// is marked as. "TYPE=fax" alone has no field, but "TYPE=fax,voice" goes to Phone, as does a
// number without any type.
std::optional<store::Field> telephoneField(const VCardProperty &property)
{
    if (property.hasType(QStringLiteral("cell")))
        return store::Field::HandPhone;
    bool other = false;
    for (const char *type : {"fax", "pager", "modem", "bbs", "textphone"})
        other = other || property.hasType(QLatin1String(type));
    if (!other || property.hasType(QStringLiteral("voice")))
        return store::Field::Phone;
    return std::nullopt;
}

QList<VCard> parseVCards(const QByteArray &data)
{
    const TextEncoding fallback = detectEncoding(data);
    QList<VCard> cards;
    VCard card;
    int depth = 0;

    const auto handle = [&](QByteArray line, qint64 number) {
        // A soft line break with nothing after it: the value was cut off there.
        const bool cutOff = depth == 1 && line.endsWith('=') && isQuotedPrintable(line);
        if (cutOff)
            line.chop(1);
        VCardProperty p;
        if (!parseProperty(line, number, fallback, &p))
            return;
        const bool vcardValue = p.value.trimmed().compare(QLatin1String("VCARD"), Qt::CaseInsensitive) == 0;
        if (p.name == QLatin1String("BEGIN") && vcardValue) {
            if (depth++ == 0) {
                card = VCard();
                card.line = number;
            } else if (depth == 2) {
                card.notes << QStringLiteral("%1번째 줄: 카드 안의 카드는 건너뛰었습니다").arg(number);
            }
            return;
        }
        if (cutOff)
            card.notes << QStringLiteral(
                              "%1번째 줄: %2의 quoted-printable 값이 뒤에 아무것도 없는 소프트 줄바꿈으로 "
                              "끝나 \"=\"을 뺐습니다")
                              .arg(number)
                              .arg(p.name);
        if (p.name == QLatin1String("END") && vcardValue) {
            if (depth > 0 && --depth == 0)
                cards << card;
            return;
        }
        if (depth != 1)
            return;
        if (p.name == QLatin1String("VERSION"))
            card.version = p.value.trimmed();
        else
            card.properties << p;
    };

    QByteArray pending;
    qint64 pendingLine = 0;
    qint64 number = 0;
    qsizetype start = data.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    while (start < data.size()) {
        qsizetype end = data.indexOf('\n', start);
        if (end < 0)
            end = data.size();
        QByteArray line = data.mid(start, end - start);
        start = end + 1;
        ++number;
        if (line.endsWith('\r'))
            line.chop(1);

        if (!pending.isEmpty()) {
            const bool v21 = depth > 0 && card.version == QLatin1String("2.1");
            if (pending.endsWith('=') && isQuotedPrintable(pending)
                && line.trimmed().toUpper() != "END:VCARD") {
                pending.chop(1); // a soft line break
                pending += line;
                continue;
            }
            if (!line.isEmpty() && isBlank(line.at(0))) {
                pending += v21 ? line : line.mid(1);
                continue;
            }
            handle(pending, pendingLine);
            pending.clear();
        }
        if (line.trimmed().isEmpty())
            continue;
        pending = line;
        pendingLine = number;
    }
    if (!pending.isEmpty())
        handle(pending, pendingLine);
    if (depth > 0) {
        card.ended = false;
        cards << card;
    }
    return cards;
}

// Undoes escapes in a single pass from left to right, so an escaped backslash followed by 'n'
// gives a backslash and an 'n', not a line feed. A lone backslash at the end is kept.
QString unescapeVCardText(const QString &value, const QString &version)
{
    if (!value.contains(QLatin1Char('\\')))
        return value;
    const bool v21 = version == QLatin1String("2.1");
    QString out;
    out.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        if (c != QLatin1Char('\\') || i + 1 >= value.size()) {
            out += c;
            continue;
        }
        const QChar n = value.at(i + 1);
        // Version 2.1 escapes only ';' and, as accepted here, the backslash itself. Before any
        // other character the backslash is text, so "C:\new" stays whole in a 2.1 card.
        if (v21) {
            if (n == QLatin1Char(';') || n == QLatin1Char('\\')) {
                out += n;
                ++i;
            } else {
                out += c;
            }
            continue;
        }
        // In the other versions the backslash is dropped before any character except 'n' and 'N',
        // which stand for a line feed.
        out += (n == QLatin1Char('n') || n == QLatin1Char('N')) ? QChar(QLatin1Char('\n')) : n;
        ++i;
    }
    return out;
}

// Leaves the escapes in the parts, so each part still needs unescapeVCardText. Empty parts are
// kept because callers address components by position: "a;;b" gives three parts, and an empty
// value gives one empty part.
QStringList splitVCardValue(const QString &value, QChar separator)
{
    QStringList parts;
    QString part;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        if (c == QLatin1Char('\\') && i + 1 < value.size()) {
            part += c;
            part += value.at(++i);
        } else if (c == separator) {
            parts << part;
            part.clear();
        } else {
            part += c;
        }
    }
    parts << part;
    return parts;
}

QString escapeVCardText(const QString &text)
{
    QString out;
    out.reserve(text.size() + 8);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // Escaping ',' and ';' lets the result be used inside the structured values N and ADR as
        // well as in plain text.
        if (c == QLatin1Char('\\') || c == QLatin1Char(',') || c == QLatin1Char(';')) {
            out += QLatin1Char('\\');
            out += c;
        } else if (c == QLatin1Char('\r')) {
            // CR LF, a lone CR and a lone LF each become one "\n", so a text read back has plain
            // line feeds whatever it had before.
            out += QLatin1String("\\n");
            if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
        } else if (c == QLatin1Char('\n')) {
            out += QLatin1String("\\n");
        } else {
            out += c;
        }
    }
    return out;
}

// Fills both outputs for the N property. They are cleared before `name` is read, so neither may
// point to the same string as `name`.
void splitPersonName(const QString &name, QString *family, QString *given)
{
    family->clear();
    given->clear();
    const QString trimmed = name.trimmed();
    const QStringList words = trimmed.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words.size() > 1) {
        // With blanks in the name, a Hangul name has its family name first and any other name has
        // it last: "홍 길동" gives 홍 and 길동, "John Smith" gives Smith and John.
        if (hasHangul(trimmed) && !hasLatinLetter(trimmed)) {
            *family = words.first();
            *given = words.mid(1).join(QLatin1Char(' '));
        } else {
            *family = words.last();
            *given = words.mid(0, words.size() - 1).join(QLatin1Char(' '));
        }
        return;
    }
    bool syllables = trimmed.size() >= 2;
    for (QChar c : trimmed)
        syllables = syllables && c.unicode() >= 0xAC00 && c.unicode() <= 0xD7A3;
    // A single word that is not purely Hangul syllables, or has just one, cannot be divided and
    // goes to the family name whole.
    if (!syllables) {
        *family = trimmed;
        return;
    }
    static const QStringList compound = {
        QStringLiteral("남궁"), QStringLiteral("황보"), QStringLiteral("제갈"), QStringLiteral("선우"),
        QStringLiteral("독고"), QStringLiteral("사공"), QStringLiteral("서문"), QStringLiteral("동방"),
        QStringLiteral("어금"), QStringLiteral("망절"), QStringLiteral("소봉"), QStringLiteral("장곡")};
    // A two-syllable family name is assumed only when something remains for the given name: "남궁민"
    // splits into 남궁 and 민, "김철수" into 김 and 철수, and "남궁" alone into 남 and 궁.
    const int familyLength = trimmed.size() >= 3 && compound.contains(trimmed.left(2)) ? 2 : 1;
    *family = trimmed.left(familyLength);
    *given = trimmed.mid(familyLength);
}

SourcePerson personFromVCard(const VCard &card)
{
    SourcePerson person;
    person.line = card.line;
    person.input = importDefaults();
    const QString &version = card.version;

    struct Pick {
        QString value;
        qint64 line = 0;
        bool given = false;
    };
    std::array<Pick, store::kFieldCount> standard;
    std::array<Pick, store::kFieldCount> extra;
    Pick nameFromParts;
    Pick role;
    Pick lunarBirth;
    store::BirthCalendar lunarCalendar = store::BirthCalendar::Solar;
    const auto take = [](Pick &pick, const QString &value, qint64 line) {
        if (!pick.given && !value.isEmpty())
            pick = {value, line, true};
    };
    const auto slot = [](std::array<Pick, store::kFieldCount> &picks, Field f) -> Pick & {
        return picks[static_cast<size_t>(f)];
    };

    for (const VCardProperty &p : card.properties) {
        const QString &name = p.name;
        if (name == QLatin1String("FN")) {
            const QString fn = unescapeVCardText(p.value, version);
            take(slot(standard, Field::Name), fn.trimmed().isEmpty() ? QString() : fn, p.line);
        } else if (name == QLatin1String("N")) {
            take(nameFromParts, nameFromN(p.value, version), p.line);
        } else if (name == QLatin1String("TEL")) {
            const QString number = telephone(p, version);
            if (person.firstNumber.isEmpty())
                person.firstNumber = number.trimmed();
            if (const std::optional<Field> field = telephoneField(p))
                take(slot(standard, *field), number, p.line);
        } else if (name == QLatin1String("EMAIL")) {
            take(slot(standard, Field::Email), unescapeVCardText(p.value, version), p.line);
        } else if (name == QLatin1String("URL")) {
            // A URI is not escaped; some writers escape its ':' and ',' all the same.
            QString url = p.value;
            url.replace(QLatin1String("\\:"), QLatin1String(":"));
            url.replace(QLatin1String("\\,"), QLatin1String(","));
            url.replace(QLatin1String("\\;"), QLatin1String(";"));
            take(slot(standard, Field::Url), url, p.line);
        } else if (name == QLatin1String("NICKNAME")) {
            QStringList names = splitVCardValue(p.value, QLatin1Char(','));
            for (QString &n : names)
                n = unescapeVCardText(n, version).trimmed();
            names.removeAll(QString());
            take(slot(standard, Field::NickName), names.join(QStringLiteral(", ")), p.line);
        } else if (name == QLatin1String("BDAY")) {
            if (slot(standard, Field::Birth).given)
                continue;
            QString mask;
            if (parseBirthday(p, &mask))
                take(slot(standard, Field::Birth), mask, p.line);
            else if (!p.value.trimmed().isEmpty())
                person.notes << QStringLiteral(
                                    "%1번째 줄: BDAY \"%2\"은(는) 날짜가 아니어서 생일을 비워 두었습니다")
                                    .arg(p.line)
                                    .arg(p.value.trimmed());
        } else if (name == QLatin1String("ADR")) {
            if (slot(standard, Field::Address).given || slot(standard, Field::ZipCode).given)
                continue;
            const QStringList parts = components(p.value, version);
            take(slot(standard, Field::Address), addressFromAdr(parts), p.line);
            take(slot(standard, Field::ZipCode), component(parts, 5), p.line);
        } else if (name == QLatin1String("TITLE")) {
            take(slot(standard, Field::Job), unescapeVCardText(p.value, version), p.line);
        } else if (name == QLatin1String("ORG")) {
            if (person.organisation.isEmpty()) {
                QStringList units = components(p.value, version);
                for (QString &unit : units)
                    unit = unit.trimmed();
                units.removeAll(QString());
                person.organisation = units.join(QLatin1Char(' '));
            }
        } else if (name == QLatin1String("ROLE")) {
            take(role, unescapeVCardText(p.value, version), p.line);
        } else if (name == QLatin1String("NOTE")) {
            take(slot(standard, Field::Memo), unescapeVCardText(p.value, version), p.line);
        } else if (name == QLatin1String("GENDER")) {
            take(slot(standard, Field::Sex), sexFrom(components(p.value, version).value(0).left(1)), p.line);
        } else if (name == QLatin1String("X-GENDER")) {
            take(slot(standard, Field::Sex), sexFrom(unescapeVCardText(p.value, version)), p.line);
        } else if (name == QLatin1String("HOBBY")) {
            take(slot(standard, Field::Hobby), unescapeVCardText(p.value, version), p.line);
        } else if (name == kLunarBirthProperty) {
            if (!lunarBirth.given && !p.value.trimmed().isEmpty()) {
                take(lunarBirth, unescapeVCardText(p.value, version), p.line);
                lunarCalendar = p.parameter(QStringLiteral("LEAP-MONTH"))
                                    .contains(QStringLiteral("TRUE"), Qt::CaseInsensitive)
                    ? store::BirthCalendar::LunarLeapMonth
                    : store::BirthCalendar::Lunar;
            }
        } else if (name.startsWith(QLatin1String("X-VEXAL-"))) {
            Field field = Field::Name;
            if (store::fieldByName(name.mid(8), &field))
                take(slot(extra, field), unescapeVCardText(p.value, version), p.line);
        }
    }
    if (!slot(standard, Field::Name).given)
        slot(standard, Field::Name) = nameFromParts;
    if (!slot(standard, Field::Job).given)
        slot(standard, Field::Job) = role;
    // A lunar birthday is ours alone and says more than any BDAY beside it.
    if (lunarBirth.given) {
        slot(standard, Field::Birth) = lunarBirth;
        person.input.Calendar = lunarCalendar;
    }

    for (const store::FieldInfo &info : store::fieldTable()) {
        const Pick &s = slot(standard, info.field);
        const Pick &x = slot(extra, info.field);
        const Pick &pick = s.given ? s : x;
        if (!pick.given)
            continue;
        if (info.field == Field::Date) {
            person.input.Date = pick.value;
            person.lines[static_cast<size_t>(Field::Date)] = pick.line;
        } else if (info.field == Field::Birth) {
            // BDAY has been made into the mask's form; X-VEXAL-BIRTH carries it as stored.
            person.input.Birth = pick.value;
            person.lines[static_cast<size_t>(Field::Birth)] = pick.line;
        } else {
            setSourceField(person, info.field, pick.value, pick.line);
        }
    }
    person.notes << card.notes;
    if (!card.ended)
        person.notes << QStringLiteral("%1번째 줄: 카드에 END:VCARD가 없습니다").arg(card.line);
    return person;
}

SourceBook peopleFromVCards(const QByteArray &data)
{
    SourceBook book;
    for (const VCard &card : parseVCards(data))
        book.people << personFromVCard(card);
    return book;
}

// Limits each physical line to 75 bytes without its CR LF, counting the leading blank of a
// continuation. The input must be one logical line, already escaped and in UTF-8; an empty one
// gives just CR LF.
QByteArray foldVCardLine(const QByteArray &line)
{
    QByteArray out;
    out.reserve(line.size() + line.size() / 70 * 3 + 2);
    qsizetype pos = 0;
    bool first = true;
    for (;;) {
        const qsizetype room = first ? 75 : 74; // a continuation line begins with a blank
        if (!first)
            out += ' ';
        if (line.size() - pos <= room) {
            out += line.mid(pos);
            out += "\r\n";
            return out;
        }
        qsizetype cut = pos + room;
        // In "NOTE:" followed by three-byte syllables, byte 75 is the second byte of a syllable,
        // so the cut moves back to 74. The lower bound makes each round take at least one byte, so
        // the loop ends even on bytes that are not valid UTF-8.
        while (cut > pos + 1 && (static_cast<unsigned char>(line.at(cut)) & 0xC0) == 0x80)
            --cut; // never inside a UTF-8 character
        out += line.mid(pos, cut - pos);
        out += "\r\n";
        pos = cut;
        first = false;
    }
}

QByteArray vCardFromRecord(const store::PersonRecord &record)
{
    QByteArray out;
    const auto put = [&out](const QString &line) { out += foldVCardLine(line.toUtf8()); };
    const auto value = [&record](Field f) { return exportedValue(record, f); };

    put(QStringLiteral("BEGIN:VCARD"));
    put(QStringLiteral("VERSION:4.0"));
    const QString name = value(Field::Name);
    put(QStringLiteral("FN:") + escapeVCardText(name));
    QString family, given;
    splitPersonName(name, &family, &given);
    put(QStringLiteral("N:%1;%2;;;").arg(escapeVCardText(family), escapeVCardText(given)));
    if (const QString v = value(Field::Phone); !v.isEmpty())
        put(QStringLiteral("TEL;VALUE=text;TYPE=voice:") + escapeVCardText(v));
    if (const QString v = value(Field::HandPhone); !v.isEmpty())
        put(QStringLiteral("TEL;VALUE=text;TYPE=cell:") + escapeVCardText(v));
    if (const QString v = value(Field::Email); !v.isEmpty())
        put(QStringLiteral("EMAIL:") + escapeVCardText(v));
    if (const QString v = value(Field::Url); !v.isEmpty()) {
        if (v.contains(QLatin1Char('\\')))
            put(extraName(Field::Url) + QLatin1Char(':') + escapeVCardText(v));
        else
            put(QStringLiteral("URL:") + v);
    }
    if (const QString v = value(Field::NickName); !v.isEmpty())
        put(QStringLiteral("NICKNAME:") + escapeVCardText(v));
    if (const QString v = value(Field::Birth); !v.isEmpty()) {
        const QString date = completeBirthday(v);
        const store::BirthCalendar calendar = store::birthCalendar(record);
        if (calendar != store::BirthCalendar::Solar)
            put(kLunarBirthProperty
                + (calendar == store::BirthCalendar::LunarLeapMonth ? QStringLiteral(";LEAP-MONTH=TRUE")
                                                                    : QString())
                + QLatin1Char(':') + escapeVCardText(v));
        else if (!date.isEmpty())
            put(QStringLiteral("BDAY:") + date);
        else
            put(extraName(Field::Birth) + QLatin1Char(':') + escapeVCardText(v));
    }
    if (const QString v = value(Field::Sex); !v.isEmpty()) {
        if (v == QStringLiteral("남자"))
            put(QStringLiteral("GENDER:M"));
        else if (v == QStringLiteral("여자"))
            put(QStringLiteral("GENDER:F"));
        else
            put(extraName(Field::Sex) + QLatin1Char(':') + escapeVCardText(v));
    }
    const QString address = value(Field::Address);
    const QString zip = value(Field::ZipCode);
    if (!address.isEmpty() || !zip.isEmpty())
        put(QStringLiteral("ADR:;;%1;;;%2;").arg(escapeVCardText(address), escapeVCardText(zip)));
    if (const QString v = value(Field::Job); !v.isEmpty())
        put(QStringLiteral("TITLE:") + escapeVCardText(v));
    if (const QString v = value(Field::Memo); !v.isEmpty())
        put(QStringLiteral("NOTE:") + escapeVCardText(v));
    for (const Field f : kExtraFields) {
        if (const QString v = value(f); !v.isEmpty())
            put(extraName(f) + QLatin1Char(':') + escapeVCardText(v));
    }
    put(QStringLiteral("END:VCARD"));
    return out;
}

} // namespace vexal::exchange
