#pragma once

#include "io/AtomicFile.h"
#include "io/Pump.h"
#include "io/RecordReader.h"
#include "io/Status.h"
#include "store/PersonRecord.h"

#include <QString>

#include <functional>
#include <limits>
#include <vector>

namespace vexal::store {

// How a count of the DBZ file ended.
enum class CountOutcome {
    Counted,      // the file was read to its end
    Created,      // the file was missing and has been created empty
    CreateFailed, // the file was missing and could not be created either
    Missing,      // the file was missing and was not to be created
    Unreadable,   // the file could not be opened or read to its end (see `error`)
};

struct CountResult {
    qint32 count = 0;
    CountOutcome outcome = CountOutcome::Counted;
    QString error;
};

// How much the start-up count reads at a time.
constexpr qsizetype kCountPiece = 128 << 10;

// Takes the whole records of a pass over the file as they are read, a read at a time.
class RecordSink {
public:
    virtual ~RecordSink() = default;
    // `count` whole records (as stored, scrambled) in file order at `records`.
    virtual void take(const char *records, qsizetype count) = 0;
    // A buffer of kCountPiece bytes of the sink's own for the count to read into, or nullptr
    // for the count's own.
    virtual char *readBuffer() { return nullptr; }
    // Asked before each read with the bytes read so far: where the reading ends. A sink may
    // read the rest of the file itself, on a thread of its own, from that place on.
    virtual qint64 readingEndsAt(qint64 read)
    {
        (void)read;
        return std::numeric_limits<qint64>::max();
    }
    // Once the count has read its part: waits until the sink has read the rest (when it took
    // any), calling `pump` (when given) now and then, and returns the bytes it read, or -1 with
    // `*error` set to the errno of its failure.
    virtual qint64 restRead(int *error, io::Pump *pump)
    {
        (void)error;
        (void)pump;
        return 0;
    }
};

// Reads the open file `fd` from where it stands to its end, or to where `sink` ends the
// reading, in reads of at most kCountPiece bytes into `buffer` (of that size), and hands the
// whole records of each read to `sink` (when given) in file order, a record cut by the end of
// a read with the next. Returns the bytes read, or -1 with errno set; `pump` is called before
// each read. `inMemoryOnly` reads only what the system has in memory already: -1 with EAGAIN
// where it would wait for the disk.
qint64 readRecordsToEnd(int fd, char *buffer, RecordSink *sink, io::Pump *pump = nullptr,
                        bool inMemoryOnly = false);

// Which counts the store keeps as its record count.
enum class CountKeeping {
    Always,      // what the count found, none when it fails (the count at start-up and on refresh)
    WhenCounted, // what the count found when it read the file to its end (or created it); one
                 // that fails leaves the count as it was: the new file's own count stands in
    Never,       // the count as it was: the file is read again only to build the search index
};

// What a writer found the DBZ file to hold when it was done without putting a new file in
// place: the whole records of the file it read to its end and left as it was.
struct RecordTally {
    qint64 records = 0;
};

// The person store: the DBZ file's name, its record count, and the operations that count,
// read, check and rewrite it. The store keeps its count itself: every count records what it
// found, and every rewrite through the store takes the new file's count. No file is held open
// between calls.
class PersonStore {
public:
    // The store on the DBZ file `fileName` (relative to the working folder), not counted yet.
    explicit PersonStore(const QString &fileName) : m_fileName(fileName) { }

    const QString &fileName() const { return m_fileName; }
    // The whole records of the file as last counted, or as the last rewrite through the store
    // left it.
    qint32 recordCount() const { return m_recordCount; }
    // Whether the file has been counted (set by every countRecords, never cleared).
    bool hasBeenCounted() const { return m_counted; }

    // Counts the whole records of the file by reading it to its end (a trailing piece shorter
    // than a record does not count), records that the file has been counted and, as `keeping`
    // says, the count as recordCount(). A missing file is created empty when `createIfMissing`
    // is set. `sink` (when given) takes every whole record in file order as the count reads
    // it, and may read the end of the file itself (readingEndsAt); when the count ends
    // Unreadable it has seen only those read until then.
    CountResult countRecords(io::Pump *pump = nullptr, bool createIfMissing = true,
                             RecordSink *sink = nullptr, CountKeeping keeping = CountKeeping::Always);

    // Takes what a writer found the file to hold when it read it to its end and left it as it
    // was (the sort of a book already in order) as the record count.
    void apply(const RecordTally &tally);

    // Reads record `index` (still scrambled).
    io::Status readRecord(qint64 index, PersonRecord *record) const;

    // Opens the file and reads up to `count` records from `first` on after one seek; fewer at
    // the end of the file. `*opened` (when given) tells whether the file could be opened.
    io::Status readRecords(qint64 first, int count, std::vector<PersonRecord> *records,
                           bool *opened = nullptr) const;

    // The same from the first record on, as the list shows its first page: a file that cannot
    // be opened leaves the store with a record count of 0.
    io::Status readFirstRecords(int count, std::vector<PersonRecord> *records, bool *opened);

    // The first record among 0 .. recordCount() - 1 (stopping early at the end of the file) whose
    // `field`, unscrambled, is exactly `plain` (CP949 bytes): `*index` is its position, or -1,
    // and `*record` (when given) the record as stored. The file is read in large blocks and
    // compared in scrambled form; `pump` is called between blocks. With a record count of 0
    // the file is not opened.
    io::Status findFirst(Field field, const QByteArray &plain, qint64 *index, PersonRecord *record,
                         io::Pump *pump = nullptr) const;

    // Whether a record among 0 .. recordCount() - 1 has exactly this plain CP949 name.
    io::Status nameExists(const QByteArray &plainName, bool *exists, io::Pump *pump = nullptr) const;

    // True when twice the DBZ file's size, and `addedBytes` more for records a rewrite adds,
    // is below the free bytes of its file system.
    bool hasRoomForRewrite(qint64 addedBytes = 0) const;

    // The last step of a rewrite: puts the completely written temporary file, holding
    // `records` whole records, in place of the DBZ file in one atomic rename, and takes
    // `records` as the record count. With `expected` given, the DBZ file must still be that
    // file (the one the writer read), checked just before the rename; otherwise nothing is
    // put in place and the failure isFileChanged(). On failure the DBZ file and the count are
    // unchanged.
    io::Status replaceDbFile(io::AtomicFile &written, qint64 records,
                             const io::FileIdentity *expected = nullptr);

    // Rewrites the whole file through the temporary file `tempName` (in the DBZ file's
    // folder): `front` (when given) first, then every whole record the file holds now, in
    // order, except record `dropIndex` (none when negative). With `dropped` given, the record
    // at `dropIndex` must be byte for byte that one: when it differs or the file no longer
    // reaches it, nothing is written and the failure isFileChanged(). The DBZ file must also
    // be the one opened at the start when the new one takes its place. The record count
    // becomes the number of records of the new file. On failure the DBZ file and the count are
    // unchanged.
    io::Status rewrite(const QString &tempName, const PersonRecord *front, qint64 dropIndex,
                       const PersonRecord *dropped, io::Pump *pump = nullptr);

    // Path of a temporary file beside the DBZ file.
    QString tempPath(const QString &tempName) const;

private:
    CountResult countFile(io::Pump *pump, bool createIfMissing, RecordSink *sink) const;
    void takeCount(qint64 records);

    QString m_fileName;
    qint32 m_recordCount = 0;
    bool m_counted = false;
};

// The whole-file rewrite in its steps, for writers that check things between them (the add
// dialog refuses a known name after opening): open() opens the DBZ file and creates the
// temporary file empty; copy() writes `front` (when given), then every whole record the file
// holds now, in order, except `dropIndex` (none when negative); replace() puts the new file in
// place of the DBZ file and gives the store the new file's record count. Until replace()
// succeeds the DBZ file and the count are untouched, and an abandoned rewrite removes its
// temporary file.
//
// Another program may have changed the file since the caller counted it. The copy takes
// whatever whole records the file holds when it is opened; requireDropped() makes sure that
// the record dropped is the one the user chose; and replace() puts nothing in place when the
// DBZ file is no longer the file that was opened. Both refusals are failures with
// isFileChanged() set.
class WholeFileRewrite {
public:
    WholeFileRewrite(PersonStore &store, const QString &tempName);

    // The record at the `dropIndex` of copy() must be byte for byte `record`.
    void requireDropped(const PersonRecord &record);

    // With `missing` given, a DBZ file that does not exist counts as an empty one and
    // `*missing` says so; without it the missing file is a failure.
    io::Status open(bool *missing = nullptr);
    io::Status copy(const PersonRecord *front, qint64 dropIndex, qint64 *written, io::Pump *pump);
    // The same with `frontCount` records in front, in their order.
    io::Status copy(const PersonRecord *front, qint64 frontCount, qint64 dropIndex, qint64 *written,
                    io::Pump *pump);
    // The same, every record for which `drop` says true left out (the records go to `drop`
    // scrambled, as stored).
    io::Status copyExcept(const PersonRecord *front, qint64 frontCount,
                          const std::function<bool(const PersonRecord &)> &drop, qint64 *written,
                          io::Pump *pump);
    io::Status replace();

private:
    io::Status writeFront(const PersonRecord *front, qint64 frontCount, qint64 *written);
    io::Status copyRecords(const PersonRecord *front, qint64 frontCount, qint64 dropIndex, qint64 *written,
                           io::Pump *pump);
    io::Status copyRecordsExcept(const PersonRecord *front, qint64 frontCount,
                                 const std::function<bool(const PersonRecord &)> &drop, qint64 *written,
                                 io::Pump *pump);

    PersonStore &m_store;
    io::RecordReader m_reader;
    io::AtomicFile m_out;
    io::FileIdentity m_opened; // the DBZ file as opened (exists false when it was missing)
    qint64 m_written = 0;      // records written to the new file so far
    PersonRecord m_dropped{};
    bool m_checkDropped = false;
    bool m_sourceMissing = false;
};

} // namespace vexal::store
