#pragma once

#include "io/Pump.h"
#include "io/Status.h"

#include <QString>

// Writing every person of the address book to a vCard or CSV file. The output file is written
// through the atomic writer: it is either the complete new file or, after any failure, what
// it was before.
namespace vexal::exchange {

struct ExportResult {
    io::Status status = io::Status::success();
    qint64 people = 0; // people written
};

enum class CsvEncoding { Utf8, Cp949 };

// A failure when `outPath` is the DBZ file `dbzPath` itself: no export may replace the book.
io::Status refuseBookAsOutput(const QString &dbzPath, const QString &outPath);

// Every whole record of the DBZ file `dbzPath`, in file order, as vCard 4.0 (UTF-8) into
// `outPath` (vCardFromRecord). A trailing piece shorter than a record is left out.
ExportResult exportVCardFile(const QString &dbzPath, const QString &outPath, io::Pump *pump = nullptr);

// The same as CSV: the dump's header of the twenty field names and one row per person with the
// texts as stored (store::dumpCsvRow), in UTF-8 or, for spreadsheets that expect it, in CP949.
ExportResult exportCsvFile(const QString &dbzPath, const QString &outPath, CsvEncoding encoding,
                           io::Pump *pump = nullptr);

} // namespace vexal::exchange
