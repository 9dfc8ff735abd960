#include "sync/CardMerge.h"

#include "exchange/VCard.h"
#include "store/BirthCalendar.h"
#include "sync/SyncPlan.h"

#include <QList>
#include <QSet>

#include <optional>

namespace vexal::sync {

using exchange::VCardProperty;
using store::Field;

namespace {

// One content line of a card as it stands in the file: its bytes with folds and line ends.
struct RawLine {
    QByteArray bytes;
    std::optional<VCardProperty> property; // empty for BEGIN, END, VERSION and what cannot be read
};

bool startsWithBlank(const QByteArray &line)
{
    return !line.isEmpty() && (line.at(0) == ' ' || line.at(0) == '\t');
}

bool isQuotedPrintable(const QByteArray &line)
{
    const qsizetype colon = line.indexOf(':');
    return colon > 0 && line.left(colon).toUpper().contains("QUOTED-PRINTABLE");
}

// The content lines of one card, folded lines and quoted-printable soft breaks kept together
// as the reader joins them, each read as a property of a card of `version`.
QList<RawLine> rawLines(const QByteArray &data, const QString &version)
{
    QList<QByteArray> lines;
    qsizetype start = 0;
    QByteArray pending; // the current content line without its line ends, for the soft break
    while (start < data.size()) {
        qsizetype end = data.indexOf('\n', start);
        end = end < 0 ? data.size() : end + 1;
        const QByteArray line = data.mid(start, end - start);
        start = end;
        QByteArray text = line;
        while (text.endsWith('\n') || text.endsWith('\r'))
            text.chop(1);
        const bool softBreak =
            pending.endsWith('=') && isQuotedPrintable(pending) && text.trimmed().toUpper() != "END:VCARD";
        if (!lines.isEmpty() && (softBreak || startsWithBlank(text))) {
            lines.last() += line;
            pending += text;
            continue;
        }
        lines << line;
        pending = text;
    }
    QList<RawLine> result;
    int depth = 0;
    for (const QByteArray &line : lines) {
        RawLine raw{line, std::nullopt};
        const QByteArray upper = line.trimmed().toUpper();
        if (upper.startsWith("BEGIN:VCARD"))
            ++depth;
        else if (upper.startsWith("END:VCARD"))
            --depth;
        else if (depth == 1 && !upper.startsWith("VERSION:")) {
            QByteArray one = "BEGIN:VCARD\r\nVERSION:" + version.toLatin1() + "\r\n" + line;
            if (!one.endsWith('\n'))
                one += "\r\n";
            const QList<exchange::VCard> cards = exchange::parseVCards(one + "END:VCARD\r\n");
            if (!cards.isEmpty() && cards.first().properties.size() == 1)
                raw.property = cards.first().properties.first();
        }
        result << raw;
    }
    return result;
}

// The field the book reads from a property, as the import reads it; ZipCode goes with
// Address (one ADR holds both). Nothing for a property the book does not read.
std::optional<Field> fieldOf(const VCardProperty &p)
{
    if (p.value.trimmed().isEmpty())
        return std::nullopt;
    const QString &name = p.name;
    if (name == QLatin1String("FN") || name == QLatin1String("N"))
        return Field::Name;
    if (name == QLatin1String("TEL"))
        return exchange::telephoneField(p);
    static const QList<QPair<QString, Field>> standard{
        {QStringLiteral("EMAIL"), Field::Email},       {QStringLiteral("URL"), Field::Url},
        {QStringLiteral("NICKNAME"), Field::NickName}, {QStringLiteral("BDAY"), Field::Birth},
        {QStringLiteral("ADR"), Field::Address},       {QStringLiteral("TITLE"), Field::Job},
        {QStringLiteral("NOTE"), Field::Memo},         {QStringLiteral("GENDER"), Field::Sex},
        {QStringLiteral("X-GENDER"), Field::Sex},      {QStringLiteral("HOBBY"), Field::Hobby},
    };
    for (const auto &[standardName, field] : standard) {
        if (name == standardName)
            return field;
    }
    if (name == exchange::kLunarBirthProperty)
        return Field::Birth;
    Field field = Field::Name;
    if (name.startsWith(QLatin1String("X-VEXAL-")) && store::fieldByName(name.mid(8), &field))
        return field == Field::ZipCode ? Field::Address : field;
    return std::nullopt;
}

// Properties carrying the same field under the same name are one kind: the book reads the
// first of each kind.
QString kindOf(const VCardProperty &p, Field field)
{
    return p.name + QLatin1Char('/') + QString::number(static_cast<int>(field));
}

// The property's name with its group and parameters as the card wrote them, less those that
// describe how the old value was written.
QByteArray keptPrefix(const QByteArray &line)
{
    QByteArray unfolded = line;
    unfolded.replace("\r\n ", "").replace("\r\n\t", "").replace("\n ", "").replace("\n\t", "");
    bool quoted = false;
    qsizetype colon = -1;
    for (qsizetype i = 0; i < unfolded.size() && colon < 0; ++i) {
        if (unfolded.at(i) == '"')
            quoted = !quoted;
        else if (unfolded.at(i) == ':' && !quoted)
            colon = i;
    }
    QList<QByteArray> parts = unfolded.left(colon).split(';');
    QByteArray prefix = parts.takeFirst();
    for (const QByteArray &part : parts) {
        const QByteArray upper = part.trimmed().toUpper();
        if (upper.startsWith("ENCODING=") || upper.startsWith("CHARSET=") || upper.startsWith("VALUE=")
            || upper == "QUOTED-PRINTABLE" || upper == "BASE64" || upper == "8BIT" || upper == "B")
            continue;
        prefix += ';' + part;
    }
    return prefix;
}

// A content line of `prefix` (name and parameters) and `value` (escaped as 4.0 escapes it) for
// a card of `version`. 2.1 knows only "\;" and "\\" as escapes, folds by keeping the blank,
// reads 8-bit text by its CHARSET and writes line breaks as quoted-printable.
QByteArray contentLine(const QByteArray &prefix, const QString &value, const QString &version)
{
    if (version != QLatin1String("2.1"))
        return exchange::foldVCardLine(prefix + ':' + value.toUtf8());
    QString text;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        if (c != QLatin1Char('\\') || i + 1 >= value.size()) {
            text += c;
            continue;
        }
        const QChar next = value.at(++i);
        if (next == QLatin1Char('n') || next == QLatin1Char('N'))
            text += QStringLiteral("\r\n");
        else if (next == QLatin1Char(';') || next == QLatin1Char('\\'))
            text += QString(c) + next;
        else
            text += next;
    }
    const QByteArray bytes = text.toUtf8();
    bool ascii = true;
    for (const char b : bytes)
        ascii = ascii && static_cast<unsigned char>(b) < 0x80;
    QByteArray line = prefix + (ascii ? "" : ";CHARSET=UTF-8");
    if (!text.contains(QLatin1Char('\n')))
        return line + ':' + bytes + "\r\n";
    line += ";ENCODING=QUOTED-PRINTABLE:";
    for (const char b : bytes) {
        const auto u = static_cast<unsigned char>(b);
        if (u > 32 && u < 127 && b != '=')
            line += b;
        else
            line += '=' + QByteArray::number(u, 16).toUpper().rightJustified(2, '0');
    }
    return line + "\r\n";
}

QByteArray revisionLine(const store::PersonRecord &record, const QDateTime &now)
{
    QDateTime saved = stampTime(store::fieldText(record, Field::Date));
    if (!saved.isValid())
        saved = now;
    return "REV:" + saved.toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'")).toLatin1() + "\r\n";
}

// A line of the server's card as it goes up: its line ends CR LF.
QByteArray keptLine(const QByteArray &line)
{
    QByteArray out = withCrLf(line);
    if (!out.endsWith('\n'))
        out += "\r\n";
    return out;
}

} // namespace

QByteArray withCrLf(const QByteArray &card)
{
    QByteArray out;
    out.reserve(card.size() + card.size() / 32);
    for (qsizetype i = 0; i < card.size(); ++i) {
        const char c = card.at(i);
        if (c == '\n' && (i == 0 || card.at(i - 1) != '\r'))
            out += '\r';
        out += c;
    }
    return out;
}

QByteArray newCard(const store::PersonRecord &record, const QString &uid, const QDateTime &now,
                   FieldSet withheld)
{
    store::PersonRecord sent = record;
    for (const store::FieldInfo &info : store::fieldTable()) {
        if ((withheld & fieldBit(info.field)) && info.field != Field::Name)
            store::setPlainField(sent, info.field, QByteArray());
    }
    QByteArray card = exchange::vCardFromRecord(sent);
    const QByteArray extra = exchange::foldVCardLine("UID:" + uid.toUtf8()) + revisionLine(record, now);
    const qsizetype at = card.indexOf("\r\n", card.indexOf("VERSION:")) + 2;
    card.insert(at, extra);
    return card;
}

QByteArray mergedCard(const QByteArray &serverCard, const store::PersonRecord &serverRecord,
                      const store::PersonRecord &bookRecord, const QString &uid, const QDateTime &now,
                      FieldSet withheld)
{
    const QList<exchange::VCard> parsed = exchange::parseVCards(serverCard);
    if (parsed.isEmpty())
        return newCard(bookRecord, uid, now);
    const QString version = parsed.first().version.isEmpty() ? QStringLiteral("3.0") : parsed.first().version;

    QSet<Field> changed;
    for (const store::FieldInfo &info : store::fieldTable()) {
        if (!(withheld & fieldBit(info.field))
            && store::plainField(serverRecord, info.field) != store::plainField(bookRecord, info.field))
            changed.insert(info.field == Field::ZipCode ? Field::Address : info.field);
    }
    // The calendar of the birthday lies past its text.
    if (store::birthCalendar(serverRecord) != store::birthCalendar(bookRecord))
        changed.insert(Field::Birth);

    // The book's lines for the changed fields, by kind, in the export's order.
    QList<QPair<QString, RawLine>> replacements;
    for (const RawLine &line : rawLines(exchange::vCardFromRecord(bookRecord), QStringLiteral("4.0"))) {
        if (!line.property)
            continue;
        const std::optional<Field> field = fieldOf(*line.property);
        if (field && changed.contains(*field))
            replacements << qMakePair(kindOf(*line.property, *field), line);
    }
    const auto takeReplacement = [&replacements](const QString &kind) -> std::optional<RawLine> {
        for (qsizetype i = 0; i < replacements.size(); ++i) {
            if (replacements.at(i).first == kind)
                return replacements.takeAt(i).second;
        }
        return std::nullopt;
    };

    QByteArray out;
    QSet<QString> seenKinds;
    bool hasUid = false;
    int depth = 0;
    for (const RawLine &line : rawLines(serverCard, version)) {
        const QByteArray upper = line.bytes.trimmed().toUpper();
        if (upper.startsWith("BEGIN:VCARD")) {
            out += keptLine(line.bytes);
            ++depth;
            continue;
        }
        if (upper.startsWith("END:VCARD") && --depth == 0) {
            if (!hasUid)
                out += exchange::foldVCardLine("UID:" + uid.toUtf8());
            for (const auto &[kind, added] : replacements) {
                out += version == QLatin1String("2.1")
                    ? contentLine(keptPrefix(added.bytes), added.property->value, version)
                    : keptLine(added.bytes);
            }
            replacements.clear();
            out += revisionLine(bookRecord, now);
            out += keptLine(line.bytes);
            continue;
        }
        if (line.property && depth == 1) {
            const VCardProperty &p = *line.property;
            if (p.name == QLatin1String("REV"))
                continue; // a new one goes in at the end
            hasUid = hasUid || p.name == QLatin1String("UID");
            const std::optional<Field> field = fieldOf(p);
            if (field && changed.contains(*field)) {
                const QString kind = kindOf(p, *field);
                if (!seenKinds.contains(kind)) {
                    // the property the book read this field from
                    seenKinds.insert(kind);
                    if (const std::optional<RawLine> mine = takeReplacement(kind))
                        out += contentLine(keptPrefix(line.bytes), mine->property->value, version);
                    continue;
                }
            }
        }
        out += keptLine(line.bytes);
    }
    return out;
}

} // namespace vexal::sync
