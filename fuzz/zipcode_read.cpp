// The postal code table as it comes from outside, searched by a postal code and a town text
// as the lookup dialogs do: the rows listed must be exactly those a plain reading of the
// search rules gives, in file order.
//
// Input: a line with the postal code text, a line with the town text (both CP949), then the
// bytes of ZipCode.DBZ.

#include "FuzzSupport.h"
#include "search/ZipCode.h"
#include "text/Cp949.h"

#include <cstring>
#include <vector>

using namespace vexal;
using search::ZipCodeRecord;

namespace {

unsigned char lower(unsigned char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c - 'A' + 'a') : c;
}

// The code test: the Zip text (up to its NUL, or the whole field) is the code text.
bool codeRule(const QByteArray &code, bool possible, const ZipCodeRecord &row)
{
    return possible && QByteArray(row.Zip, static_cast<qsizetype>(strnlen(row.Zip, sizeof row.Zip))) == code;
}

// The town test: Dong begins with the town text, Latin letters without regard to case, the two
// bytes of a double-byte character exactly.
bool townRule(const QByteArray &town, bool possible, const ZipCodeRecord &row)
{
    const qsizetype length = static_cast<qsizetype>(strnlen(row.Dong, sizeof row.Dong));
    if (!possible || town.isEmpty() || length < town.size())
        return false;
    for (qsizetype i = 0; i < town.size(); ++i) {
        const auto d = static_cast<unsigned char>(row.Dong[i]);
        const auto t = static_cast<unsigned char>(town.at(i));
        if (d >= 0x81 && d <= 0xFE) {
            if (d != t || (i + 1 < town.size() && row.Dong[i + 1] != town.at(i + 1)))
                return false;
            ++i;
        } else if (lower(d) != lower(t)) {
            return false;
        }
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::setUp();
    const fuzz::Lines in = fuzz::splitLines(data, size, 2);
    const QString codeText = text::fromCp949(in.line[0]);
    const QString townText = text::fromCp949(in.line[1]);
    const QString path = fuzz::writeScratch(QStringLiteral("ZipCode.DBZ"), in.rest);

    const search::ZipQuery query(codeText, townText);
    const bool codePossible = text::isCp949Encodable(codeText);
    const bool townPossible = text::isCp949Encodable(townText);

    // What the rules list, from the bytes themselves.
    std::vector<QByteArray> expected;
    const qsizetype rows = in.rest.size() / search::kZipRecordSize;
    for (qsizetype i = 0; i < rows; ++i) {
        ZipCodeRecord row;
        std::memcpy(&row, in.rest.constData() + i * search::kZipRecordSize, sizeof row);
        FUZZ_CHECK(query.codeMatches(row) == codeRule(query.code(), codePossible, row),
                   QStringLiteral("code test of row %1").arg(i));
        FUZZ_CHECK(query.townMatches(row) == townRule(query.town(), townPossible, row),
                   QStringLiteral("town test of row %1").arg(i));
        if (codeRule(query.code(), codePossible, row) || townRule(query.town(), townPossible, row))
            expected.push_back(QByteArray(reinterpret_cast<const char *>(&row), sizeof row));
    }

    search::ZipCodeTable table(path);
    FUZZ_CHECK(table.open().ok(), table.status().message());
    std::vector<QByteArray> listed;
    const search::ZipScanEnd end = table.scan(query, [&](const ZipCodeRecord &row) {
        listed.push_back(QByteArray(reinterpret_cast<const char *>(&row), sizeof row));
        const search::ZipRow shown = search::zipRowFrom(row);
        (void)search::zipAddressText(shown);
    });
    table.close();
    FUZZ_CHECK(end == search::ZipScanEnd::EndOfFile,
               QStringLiteral("scan ended with %1").arg(static_cast<int>(end)));
    FUZZ_CHECK(listed == expected,
               QStringLiteral("%1 rows listed, %2 expected").arg(listed.size()).arg(expected.size()));
    return 0;
}
