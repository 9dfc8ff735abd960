#include "search/ZipCode.h"

#include "io/AtomicFile.h"
#include "io/FileSystem.h"
#include "io/WorkFolder.h"
#include "text/Cp949.h"

#include <QList>

#include <cerrno>
#include <cstring>

namespace vexal::search {

const QString kZipCodeFileName = QStringLiteral("ZipCode.DBZ");

namespace {

// Rows per read: about 512 KiB. A read costs more than copying 100 KiB here, so a table of
// a few megabytes is read in few of them.
constexpr int kZipBlockRecords = 5888;
// Rows tested between two calls of the pump.
constexpr qint64 kZipPumpEvery = 256;

// Length of the NUL-terminated text in a field (the whole field when it has no NUL).
int fieldLength(const char *field, int size)
{
    const void *nul = std::memchr(field, 0, static_cast<size_t>(size));
    return nul ? static_cast<int>(static_cast<const char *>(nul) - field) : size;
}

template <size_t N> QString fieldText(const char (&field)[N])
{
    return text::fromCp949Field(field, static_cast<int>(N));
}

// The text of a field and a NUL after it.
template <size_t N> void appendField(QByteArray &out, const char (&field)[N])
{
    out.append(field, fieldLength(field, static_cast<int>(N)));
    out.append('\0');
}

template <size_t N> void putField(char (&field)[N], const QByteArray &value)
{
    std::memset(field, 0, N);
    std::memcpy(field, value.constData(), static_cast<size_t>(qMin<qsizetype>(value.size(), N - 1)));
}

unsigned char lowerLatin(unsigned char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c - 'A' + 'a') : c;
}

// A lead byte of a CP949 double-byte character.
bool isLeadByte(unsigned char c)
{
    return c >= 0x81 && c <= 0xFE;
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

} // namespace

ZipRow zipRowFrom(const ZipCodeRecord &record)
{
    // The five texts are decoded in one go, a NUL between each two, rather than one by one: a
    // town search lists up to hundreds of rows, and each decoding has a price of its own. No
    // CP949 character holds a NUL byte, so each text decodes exactly as it would alone.
    QByteArray joined;
    joined.reserve(static_cast<qsizetype>(sizeof record));
    appendField(joined, record.Zip);
    appendField(joined, record.Sido);
    appendField(joined, record.Gu);
    appendField(joined, record.Dong);
    appendField(joined, record.Bunji);
    const QString texts = text::fromCp949(joined);
    const QList<QStringView> parts = QStringView(texts).split(QChar(u'\0'));
    if (parts.size() < 5) // cannot happen: every text ends in its NUL
        return {fieldText(record.Zip), fieldText(record.Sido), fieldText(record.Gu), fieldText(record.Dong),
                fieldText(record.Bunji)};
    return {parts.at(0).toString(), parts.at(1).toString(), parts.at(2).toString(), parts.at(3).toString(),
            parts.at(4).toString()};
}

QString zipAddressText(const ZipRow &row)
{
    const QLatin1Char blank(' ');
    return row.sido + blank + row.gu + blank + row.dong + blank;
}

// ---- search --------------------------------------------------------------------------------

ZipQuery::ZipQuery(const QString &codeText, const QString &townText)
    : m_code(text::toCp949(codeText)), m_town(text::toCp949(townText)),
      m_codePossible(text::isCp949Encodable(codeText)), m_townPossible(text::isCp949Encodable(townText))
{
    // A stored code ends at its NUL and fills at most its field: a longer text, or one with a
    // NUL inside, equals none.
    if (m_code.contains('\0') || m_code.size() > qsizetype(sizeof(ZipCodeRecord::Zip)))
        m_codePossible = false;
}

bool ZipQuery::codeMatches(const ZipCodeRecord &record) const
{
    return codeMatchesAt(record.Zip);
}

bool ZipQuery::townMatches(const ZipCodeRecord &record) const
{
    return townMatchesAt(record.Dong);
}

// The two tests work on the fields where they lie in a row read from the file: every row of
// the table passes through them, and only a listed row is copied out.
bool ZipQuery::codeMatchesAt(const char *zip) const
{
    // The field's text up to its NUL (or the whole field) equals the code text: the same bytes,
    // and the field ends right after them.
    if (!m_codePossible)
        return false;
    const size_t length = static_cast<size_t>(m_code.size());
    if (length > 0 && zip[0] != m_code.at(0)) // most rows differ at once
        return false;
    return std::memcmp(zip, m_code.constData(), length) == 0
        && (length == sizeof(ZipCodeRecord::Zip) || zip[length] == '\0');
}

bool ZipQuery::townMatchesAt(const char *dongField) const
{
    const int wanted = static_cast<int>(m_town.size());
    if (wanted == 0 || !m_townPossible)
        return false;
    const auto *dong = reinterpret_cast<const unsigned char *>(dongField);
    const auto *town = reinterpret_cast<const unsigned char *>(m_town.constData());
    // Most rows differ in their first byte: turned away before the field's length is taken.
    if (isLeadByte(dong[0]) ? dong[0] != town[0] : lowerLatin(dong[0]) != lowerLatin(town[0]))
        return false;
    if (fieldLength(dongField, sizeof(ZipCodeRecord::Dong)) < wanted)
        return false;
    for (int i = 0; i < wanted; ++i) {
        if (isLeadByte(dong[i])) {
            // A double-byte character: both bytes as they are. The town text never ends
            // inside a character (it comes from the encoder), but a stored byte pair may.
            if (dong[i] != town[i])
                return false;
            if (++i < wanted && dong[i] != town[i])
                return false;
            continue;
        }
        if (lowerLatin(dong[i]) != lowerLatin(town[i]))
            return false;
    }
    return true;
}

ZipCodeTable::ZipCodeTable(const QString &path)
    : m_reader(io::resolveCase(path), kZipRecordSize, kZipBlockRecords)
{ }

io::Status ZipCodeTable::open()
{
    m_read = 0;
    return m_reader.open();
}

ZipScanEnd ZipCodeTable::scan(const ZipQuery &query,
                              const std::function<void(const ZipCodeRecord &)> &onMatch, io::Pump &pump)
{
    m_read = 0;
    // Every row passes through the loop, so each test first looks at one byte of its field,
    // inline, and only a row that passes that is tested in full. A row's code field equals the
    // code text only if its first byte is the text's first (a NUL for an empty text); a row's
    // town can begin with the town text only if its first byte is the text's (Latin letters
    // in either case), or its first two when the text begins with a double-byte character.
    const bool codeLive = query.m_codePossible;
    const char codeFirst = query.m_code.isEmpty() ? '\0' : query.m_code.at(0);
    const bool townLive = query.m_townPossible && !query.m_town.isEmpty();
    const unsigned char townFirst = townLive ? static_cast<unsigned char>(query.m_town.at(0)) : 0;
    const bool townFirstIsLead = isLeadByte(townFirst);
    const unsigned char townFirstLower = lowerLatin(townFirst);
    // A town text that begins with a double-byte character: both of its bytes, as they are.
    const bool townFirstIsPair = townFirstIsLead && query.m_town.size() >= 2;
    quint16 townPair = 0;
    if (townFirstIsPair)
        std::memcpy(&townPair, query.m_town.constData(), sizeof townPair);
    ZipCodeRecord record;
    for (;;) {
        // The pump looks at the clock each time it is asked, which costs more than testing a
        // row: it is asked before every few rows, and after every row listed so that the row
        // shows at once.
        pump();
        qint64 count = 0;
        const char *rows = m_reader.nextRecords(kZipPumpEvery, &count);
        if (!rows)
            return m_reader.status() ? ZipScanEnd::EndOfFile : ZipScanEnd::ReadFailed;
        m_read += count;
        for (qint64 k = 0; k < count; ++k) {
            const char *row = rows + k * kZipRecordSize;
            const char *zip = row + offsetof(ZipCodeRecord, Zip);
            const char *dong = row + offsetof(ZipCodeRecord, Dong);
            if (codeLive && zip[0] == codeFirst && query.codeMatchesAt(zip)) {
                // A code has as many rows as the table gives it, often several, sometimes
                // naming different towns: every one is listed, once even when its town
                // matches too.
                std::memcpy(&record, row, sizeof record);
                onMatch(record);
                pump();
                continue;
            }
            bool townMaybe;
            if (townFirstIsPair) {
                quint16 pair;
                std::memcpy(&pair, dong, sizeof pair);
                townMaybe = pair == townPair;
            } else {
                const unsigned char d = static_cast<unsigned char>(dong[0]);
                townMaybe = townLive && (townFirstIsLead ? d == townFirst : lowerLatin(d) == townFirstLower);
            }
            if (townMaybe && query.townMatchesAt(dong)) {
                std::memcpy(&record, row, sizeof record);
                onMatch(record);
                pump();
            }
        }
    }
}

ZipScanEnd ZipCodeTable::scan(const ZipQuery &query,
                              const std::function<void(const ZipCodeRecord &)> &onMatch)
{
    io::Pump none;
    return scan(query, onMatch, none);
}

// ---- import --------------------------------------------------------------------------------

QByteArray fitZipField(const QByteArray &value, int fieldSize)
{
    const int room = fieldSize - 1; // the NUL
    if (value.size() <= room)
        return value;
    // The last blank that leaves a whole word (or more) in front and fits.
    const QByteArray fitting = text::truncateCp949(value, room);
    qsizetype cut = value.at(fitting.size()) == ' ' ? fitting.size() : fitting.lastIndexOf(' ');
    while (cut > 0 && value.at(cut - 1) == ' ')
        --cut;
    if (cut > 0)
        return value.left(cut);
    return fitting;
}

namespace {

// Splits one line into its values. False when a quote is left open.
bool splitCsvLine(const QByteArray &line, QList<QByteArray> *values)
{
    values->clear();
    QByteArray value;
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const char c = line.at(i);
        if (quoted) {
            if (c != '"')
                value += c;
            else if (i + 1 < line.size() && line.at(i + 1) == '"')
                value += line.at(++i);
            else
                quoted = false;
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            *values << value;
            value.clear();
        } else {
            value += c;
        }
    }
    *values << value;
    return !quoted;
}

bool isPostalCode(const QByteArray &code)
{
    return code.size() == 7 && isDigit(code.at(0)) && isDigit(code.at(1)) && isDigit(code.at(2))
        && code.at(3) == '-' && isDigit(code.at(4)) && isDigit(code.at(5)) && isDigit(code.at(6));
}

bool isHeaderLine(const QByteArray &line)
{
    QList<QByteArray> values;
    return splitCsvLine(line, &values) && values.size() > 1
        && values.at(1).trimmed().compare("ZIPCODE", Qt::CaseInsensitive) == 0;
}

} // namespace

ZipCsvRow zipRowFromCsvLine(const QByteArray &line)
{
    ZipCsvRow row;
    QList<QByteArray> values;
    if (!splitCsvLine(line, &values)) {
        row.problem = QStringLiteral("따옴표로 연 값이 닫히지 않았습니다");
        return row;
    }
    if (values.size() != 6) {
        row.problem = QStringLiteral("열이 6개가 아니라 %1개입니다").arg(values.size());
        return row;
    }
    if (!isPostalCode(values.at(1))) {
        row.problem =
            QStringLiteral("우편번호 \"%1\"이(가) 999-999 꼴이 아닙니다").arg(text::fromCp949(values.at(1)));
        return row;
    }
    auto put = [&row](auto &field, const QByteArray &value) {
        const QByteArray fitted = fitZipField(value, static_cast<int>(sizeof field));
        if (fitted.size() != value.size())
            row.shortened = true;
        putField(field, fitted);
    };
    put(row.record.Zip, values.at(1));
    put(row.record.Sido, values.at(2));
    put(row.record.Gu, values.at(3));
    put(row.record.Dong, values.at(4));
    put(row.record.Bunji, values.at(5));
    row.ok = true;
    return row;
}

ZipImportResult importZipCodeCsv(const QString &csvPath, const QString &tablePath,
                                 const std::function<void(qint64, const QString &)> &onBadRow)
{
    ZipImportResult result;
    QByteArray csv;
    bool missing = false;
    result.status = io::readWholeFile(csvPath, &csv, &missing);
    if (!result.status)
        return result;
    if (missing) {
        result.status = io::Status::failure(QStringLiteral("%1: %2").arg(csvPath, io::errorText(ENOENT)));
        return result;
    }

    io::AtomicFile table(tablePath);
    result.status = table.open();
    if (!result.status)
        return result;

    qint64 lineNumber = 0;
    qsizetype start = 0;
    while (start < csv.size()) {
        qsizetype end = csv.indexOf('\n', start);
        if (end < 0)
            end = csv.size();
        QByteArray line = csv.mid(start, end - start);
        start = end + 1;
        ++lineNumber;
        if (line.endsWith('\r'))
            line.chop(1);
        if (line.isEmpty() || (lineNumber == 1 && isHeaderLine(line)))
            continue;
        const ZipCsvRow row = zipRowFromCsvLine(line);
        if (!row.ok) {
            ++result.skipped;
            if (onBadRow)
                onBadRow(lineNumber, row.problem);
            continue;
        }
        result.status = table.write(reinterpret_cast<const char *>(&row.record), sizeof row.record);
        if (!result.status) {
            result.written = 0;
            return result; // the AtomicFile drops its temporary file
        }
        ++result.written;
        if (row.shortened)
            ++result.shortened;
    }

    if (result.written == 0) {
        table.discard();
        result.status = io::Status::failure(QStringLiteral("%1: 쓸 수 있는 행이 없습니다").arg(csvPath));
        return result;
    }
    result.status = table.commit();
    if (!result.status)
        result.written = 0;
    return result;
}

} // namespace vexal::search
