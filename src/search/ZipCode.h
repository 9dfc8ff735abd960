#pragma once

#include "io/Pump.h"
#include "io/RecordReader.h"
#include "io/Status.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <functional>

// The postal code table: the file ZipCode.DBZ beside the program, the search of the three
// lookup dialogs, and the import that builds the table from the postal service's CSV list.
namespace vexal::search {

// One row of ZipCode.DBZ: five NUL-terminated CP949 texts in fixed places, 89 bytes, no
// header before the first row and no scramble.
struct ZipCodeRecord {
    char Zip[8];    // "135-080": three digits, "-", three digits
    char Sido[5];   // province or metropolitan city
    char Gu[14];    // district, city or county
    char Dong[44];  // town, township or neighbourhood: the key of the town search
    char Bunji[18]; // lot-number part of the address
};

constexpr int kZipRecordSize = 89;
static_assert(sizeof(ZipCodeRecord) == kZipRecordSize, "a zip code record is 89 bytes");
static_assert(offsetof(ZipCodeRecord, Zip) == 0, "Zip at 0");
static_assert(offsetof(ZipCodeRecord, Sido) == 8, "Sido at 8");
static_assert(offsetof(ZipCodeRecord, Gu) == 13, "Gu at 13");
static_assert(offsetof(ZipCodeRecord, Dong) == 27, "Dong at 27");
static_assert(offsetof(ZipCodeRecord, Bunji) == 71, "Bunji at 71");

// The table's name in the working folder.
extern const QString kZipCodeFileName; // "ZipCode.DBZ"

// The texts of a row as the result list shows them.
struct ZipRow {
    QString zip;
    QString sido;
    QString gu;
    QString dong;
    QString bunji;
};

ZipRow zipRowFrom(const ZipCodeRecord &record);

// What a lookup writes into the address box for a chosen row: Sido, Gu and Dong joined by
// single blanks with one blank after them, so the user goes on with the lot number. The lot
// number itself is not handed back; the postal code goes to its own box.
QString zipAddressText(const ZipRow &row);

// The two texts of a search, as the dialog's boxes hold them.
class ZipQuery {
public:
    // `codeText`: the postal code box, always seven characters with a blank for every digit
    // not typed ("135-080", "135-   "). `townText`: the town box, taken as it is (no trimming).
    ZipQuery(const QString &codeText, const QString &townText);

    // The code test: the record's Zip equals the code text as a whole, byte for byte. A code
    // typed only in part holds blanks and so never equals a stored code.
    bool codeMatches(const ZipCodeRecord &record) const;
    // The town test: the town text is not empty and the record's Dong begins with it, Latin
    // letters compared without regard to case. A Dong shorter than the town text does not
    // match. Double-byte characters are compared whole and exactly, so the second byte of a
    // Hangul syllable (which may lie in the range of Latin letters) is never case-folded.
    bool townMatches(const ZipCodeRecord &record) const;

    const QByteArray &code() const { return m_code; }
    const QByteArray &town() const { return m_town; }

private:
    friend class ZipCodeTable;
    // The same tests on the fields as they lie in a row read from the file.
    bool codeMatchesAt(const char *zip) const;
    bool townMatchesAt(const char *dong) const;

    QByteArray m_code;
    QByteArray m_town;
    // A text with a character CP949 cannot hold can never equal a stored text.
    bool m_codePossible = true;
    bool m_townPossible = true;
};

// How a scan ended.
enum class ZipScanEnd {
    EndOfFile, // every record was looked at
    ReadFailed // the file could not be read on (status() tells why)
};

// One pass over ZipCode.DBZ, front to back, to the end of the file however many rows it holds
// (an early form of the program stopped after a fixed 42,636 rows, so a larger table had rows
// that could never be found, and stopped at the first row of the typed code, so the other rows
// of that code, which may name other towns, were never listed).
class ZipCodeTable {
public:
    explicit ZipCodeTable(const QString &path = kZipCodeFileName);

    // Opens the table for reading; the letter case of the name does not matter.
    io::Status open();
    // Hands every matching record to `onMatch`, in file order: every row with the typed code
    // and every row whose town begins with the typed town, a row that passes both tests once.
    // `pump` runs before every few records and after every match, so that windows stay
    // painted during the scan and a listed row shows at once.
    ZipScanEnd scan(const ZipQuery &query, const std::function<void(const ZipCodeRecord &)> &onMatch,
                    io::Pump &pump);
    ZipScanEnd scan(const ZipQuery &query, const std::function<void(const ZipCodeRecord &)> &onMatch);
    // Records looked at by the last scan.
    qint64 recordsRead() const { return m_read; }
    const io::Status &status() const { return m_reader.status(); }
    void close() { m_reader.close(); }

private:
    io::RecordReader m_reader;
    qint64 m_read = 0;
};

// ---- import --------------------------------------------------------------------------------

// A value longer than its field keeps as many of its leading words as fit (with the NUL), the
// blank before the first dropped word going too; when not even the first word fits, the value
// is cut after the last whole character that fits. Used for every text of an imported row;
// in the postal service's table only district names ever need it: "고양시 일산동구" (15 bytes,
// Gu holds 13) becomes "고양시". The town (Dong) always keeps its beginning, so the row stays
// findable by its town, and the address handed back reads "경기 고양시 장항동 ", a correct
// address (the postal code beside it names the district anyway).
QByteArray fitZipField(const QByteArray &value, int fieldSize);

// One data line of the CSV, `SEQ,ZIPCODE,SIDO,GUGUN,DONG,BUNJI` in CP949 (a value may be put
// in double quotes, "" standing for one quote), made into a record.
struct ZipCsvRow {
    bool ok = false;
    QString problem;        // why the line was skipped, when !ok
    bool shortened = false; // a value was shortened to fit its field
    ZipCodeRecord record{};
};
ZipCsvRow zipRowFromCsvLine(const QByteArray &line);

struct ZipImportResult {
    io::Status status = io::Status::success(); // reading the CSV or writing the table failed
    qint64 written = 0;                        // rows in the new table
    qint64 shortened = 0;                      // rows with a value shortened to fit
    qint64 skipped = 0;                        // bad rows left out
};

// Builds ZipCode.DBZ at `tablePath` from the CSV at `csvPath`: every good row in file order.
// A first line naming the columns (ZIPCODE in the second) is passed over; empty lines are
// ignored. A bad row (not six columns, a code not of the form 999-999) goes to `onBadRow` with
// its line number (from 1) and is left out. The table is written through an atomic file: it
// is either the complete new table or, after any failure or when no row was good, the old
// one untouched (written is then 0).
ZipImportResult importZipCodeCsv(const QString &csvPath, const QString &tablePath,
                                 const std::function<void(qint64 line, const QString &problem)> &onBadRow);

} // namespace vexal::search
