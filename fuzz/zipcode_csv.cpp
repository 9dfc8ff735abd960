// Importing the postal service's CSV list into ZipCode.DBZ from a file of unknown shape: the
// table is either the complete new one or the old one untouched, every row it holds is a
// well-formed record, and every value that had to be shortened is a prefix of what was given.
//
// Input: the bytes of the CSV file.

#include "FuzzSupport.h"
#include "search/ZipCode.h"
#include "text/Cp949.h"

#include <QFile>

#include <cstring>

using namespace vexal;
using search::ZipCodeRecord;

namespace {

const QByteArray kOldTable(search::kZipRecordSize, 'o');

QByteArray readFile(const QString &path)
{
    QFile file(path);
    FUZZ_CHECK(file.open(QIODevice::ReadOnly), path);
    return file.readAll();
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// A field holds its NUL inside.
template <size_t N> bool terminated(const char (&field)[N])
{
    return std::memchr(field, '\0', N) != nullptr;
}

bool validCp949(const QByteArray &bytes)
{
    return text::toCp949(text::fromCp949(bytes)) == bytes;
}

void checkFit(const QByteArray &value, int fieldSize)
{
    const QByteArray fitted = search::fitZipField(value, fieldSize);
    FUZZ_CHECK(fitted.size() < fieldSize,
               QStringLiteral("%1 bytes kept for a field of %2").arg(fitted.size()).arg(fieldSize));
    FUZZ_CHECK(value.startsWith(fitted), QStringLiteral("the kept text is not the value's beginning"));
    if (value.size() < fieldSize)
        FUZZ_CHECK(fitted == value, QStringLiteral("a value that fits was changed"));
    if (validCp949(value))
        FUZZ_CHECK(validCp949(fitted), QStringLiteral("a character was cut in two"));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::setUp();
    const QByteArray csv(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const QString csvPath = fuzz::writeScratch(QStringLiteral("zipcode.csv"), csv);
    const QString tablePath = fuzz::writeScratch(QStringLiteral("ZipCode.DBZ"), kOldTable);

    // Every line on its own, and every comma-separated piece as a value of every width.
    qint64 good = 0;
    for (QByteArray line : csv.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        const search::ZipCsvRow row = search::zipRowFromCsvLine(line);
        if (row.ok) {
            ++good;
            const ZipCodeRecord &r = row.record;
            FUZZ_CHECK(terminated(r.Zip) && terminated(r.Sido) && terminated(r.Gu) && terminated(r.Dong)
                           && terminated(r.Bunji),
                       QStringLiteral("a field without its NUL"));
            FUZZ_CHECK(std::strlen(r.Zip) == 7 && isDigit(r.Zip[0]) && isDigit(r.Zip[1]) && isDigit(r.Zip[2])
                           && r.Zip[3] == '-' && isDigit(r.Zip[4]) && isDigit(r.Zip[5]) && isDigit(r.Zip[6]),
                       QStringLiteral("postal code \"%1\"").arg(QString::fromLatin1(r.Zip)));
        } else {
            FUZZ_CHECK(!row.problem.isEmpty(), QStringLiteral("a row left out without a reason"));
        }
        for (const QByteArray &value : line.split(',')) {
            for (const int width : {5, 8, 14, 18, 44})
                checkFit(value, width);
        }
    }

    qint64 reported = 0;
    const search::ZipImportResult result =
        search::importZipCodeCsv(csvPath, tablePath, [&](qint64 line, const QString &problem) {
            FUZZ_CHECK(line >= 1 && !problem.isEmpty(), QStringLiteral("line %1").arg(line));
            ++reported;
        });
    const QByteArray table = readFile(tablePath);
    FUZZ_CHECK(reported == result.skipped,
               QStringLiteral("%1 bad rows reported, %2 counted").arg(reported).arg(result.skipped));
    // The header line is no row of its own (its postal code is "ZIPCODE"): the table holds the
    // good lines, and is only replaced when there is one.
    FUZZ_CHECK(result.status.ok() == (good > 0), result.status.message());
    if (result.status.ok()) {
        FUZZ_CHECK(result.written == good,
                   QStringLiteral("%1 rows written of %2 good lines").arg(result.written).arg(good));
        FUZZ_CHECK(table.size() == result.written * search::kZipRecordSize,
                   QStringLiteral("table of %1 bytes for %2 rows").arg(table.size()).arg(result.written));
    } else {
        FUZZ_CHECK(result.written == 0, QString());
        FUZZ_CHECK(table == kOldTable, QStringLiteral("a failed import changed the old table"));
    }
    return 0;
}
