#include "exchange/PeopleExport.h"

#include "exchange/VCard.h"
#include "io/AtomicFile.h"
#include "io/RecordReader.h"
#include "store/DbzTools.h"
#include "store/PersonRecord.h"
#include "text/Cp949.h"

#include <QFileInfo>

#include <cstring>
#include <functional>

namespace vexal::exchange {
namespace {

constexpr int kScanBlock = 1024;

// Writes `head`, then `row(record)` for every whole record of the DBZ file, through an
// atomic file, or straight into an output that is no regular file (a pipe, a device). The
// output may never be the address book itself.
ExportResult exportRecords(const QString &dbzPath, const QString &outPath, const QByteArray &head,
                           const std::function<QByteArray(const store::PersonRecord &)> &row, io::Pump *pump)
{
    ExportResult result;
    if (io::Status s = refuseBookAsOutput(dbzPath, outPath); !s) {
        result.status = s;
        return result;
    }
    io::RecordReader reader(dbzPath, store::kRecordSize, kScanBlock);
    if (io::Status s = reader.open(); !s) {
        result.status = s;
        return result;
    }
    io::AtomicFile out(outPath);
    out.allowStreamTarget(); // /dev/stdout, a pipe: written into, never replaced
    if (io::Status s = out.open(); !s) {
        result.status = s;
        return result;
    }
    if (io::Status s = out.write(head); !s) {
        result.status = s;
        return result;
    }
    store::PersonRecord record;
    while (const char *data = reader.next()) {
        std::memcpy(&record, data, sizeof record);
        if (io::Status s = out.write(row(record)); !s) {
            result.status = s;
            result.people = 0;
            return result;
        }
        ++result.people;
        if (pump)
            (*pump)();
    }
    if (!reader.status()) {
        result.status = reader.status();
        result.people = 0;
        return result;
    }
    reader.close();
    result.status = out.commit();
    if (!result.status)
        result.people = 0;
    return result;
}

} // namespace

io::Status refuseBookAsOutput(const QString &dbzPath, const QString &outPath)
{
    const QFileInfo book(dbzPath);
    const QFileInfo target(outPath);
    if (target.exists() && book.exists() && target.canonicalFilePath() == book.canonicalFilePath())
        return io::Status::failure(
            QStringLiteral("%1: the output would replace the address book itself").arg(outPath));
    return io::Status::success();
}

ExportResult exportVCardFile(const QString &dbzPath, const QString &outPath, io::Pump *pump)
{
    return exportRecords(dbzPath, outPath, QByteArray(), &vCardFromRecord, pump);
}

ExportResult exportCsvFile(const QString &dbzPath, const QString &outPath, CsvEncoding encoding,
                           io::Pump *pump)
{
    if (encoding == CsvEncoding::Utf8)
        return exportRecords(dbzPath, outPath, store::dumpCsvHeader(), &store::dumpCsvRow, pump);
    // The stored texts are CP949 already: the dump's row goes back to it unchanged.
    return exportRecords(
        dbzPath, outPath, store::dumpCsvHeader(),
        [](const store::PersonRecord &record) {
            return text::toCp949(QString::fromUtf8(store::dumpCsvRow(record)));
        },
        pump);
}

} // namespace vexal::exchange
