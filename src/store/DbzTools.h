#pragma once

#include "io/Status.h"
#include "store/PersonRecord.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

class QIODevice;

// Looking into a DBZ file from outside the program: a soundness check and a CSV dump. Both
// walk the file record by record in bounded memory, so they serve files of any size.
namespace vexal::store {

// A DBZ file is sound when all of these hold:
//  1. it can be opened and read to its end;
//  2. its size is a whole number of 792-byte records (no trailing piece, which the program
//     would never read and a rewrite would drop);
//  3. in every record, each of the twenty fields has its terminating NUL inside the field;
//  4. the unscrambled text of every field is valid CP949;
//  5. no field holds a control character (a byte below 0x20); only Memo may hold TAB, CR
//     and LF;
//  6. every record has a Name that is not empty.
// Not faults: an empty file, the bytes behind a field's NUL (never read), placeholder texts,
// two records with the same Name (the edit dialog can make them), any Date text (display
// only). Records are named counting from 1, with their byte offset: "record 3 (byte 1584)".

// Receives one fault as one line of text.
using FaultSink = std::function<void(const QString &fault)>;

// Checks the file and hands every fault to `onFault` as it is found, in file order (a
// trailing piece last). The status fails only when the file cannot be opened or read to its
// end; the faults found until then have already been handed out.
io::Status checkDbzFile(const QString &path, const FaultSink &onFault);

// The same, collected: one line per fault, a read failure as the last line. Empty when the
// file is sound. (All lines are kept: for a badly damaged large file prefer the sink form.)
QStringList checkDbzFile(const QString &path);

// The faults of one record (rules 3 to 6); `index` counts from 0.
QStringList checkRecord(const PersonRecord &record, qint64 index);

// CSV in UTF-8 by RFC 4180: a field holding a comma, a double quote, CR or LF is quoted and
// its quotes doubled; every line, the last included, ends in CR LF. Fields are unscrambled
// and decoded from CP949 (a broken byte shows as U+FFFD); Memo keeps its line breaks.

// One CSV field.
QByteArray csvField(const QString &text);
// The header line: the twenty field names in layout order ("Name,Phone,...,Date").
QByteArray dumpCsvHeader();
// One record as one CSV line.
QByteArray dumpCsvRow(const PersonRecord &record);

// Writes the header and every whole record of the DBZ file to `out`, in file order, in
// pieces of bounded size. A trailing piece shorter than a record is left out. Fails when the
// file cannot be read or `out` refuses a write; what was written until then stays written.
io::Status dumpCsv(const QString &path, QIODevice *out);

} // namespace vexal::store
