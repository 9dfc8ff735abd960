#pragma once

#include "io/FileSystem.h"
#include "io/Status.h"

#include <QByteArray>
#include <QString>

namespace vexal::io {

// Memory for reading a file in large blocks. The system charges for the first use of fresh
// memory, a page fault for every 4 KiB, and for a block of several hundred KiB that costs more
// than reading a small address book. So each thread keeps the largest block given back and
// lends it to the next block that fits in it: a running program pays for its blocks once. The
// contents are undefined.
class BlockBuffer {
public:
    explicit BlockBuffer(qsizetype size);
    ~BlockBuffer();
    BlockBuffer(const BlockBuffer &) = delete;
    BlockBuffer &operator=(const BlockBuffer &) = delete;

    char *data() { return m_bytes.data(); }
    const char *constData() const { return m_bytes.constData(); }
    qsizetype size() const { return m_bytes.size(); }

private:
    QByteArray m_bytes;
};

// Reads a file of fixed-size records front to back in large blocks. A trailing piece shorter
// than one record is never handed out.
class RecordReader {
public:
    // `recordsPerBlock` bounds the memory used and how much one read fetches: a page of the
    // list asks for just the page, a scan of the whole file for large blocks.
    RecordReader(const QString &path, int recordSize, int recordsPerBlock = 1024);
    ~RecordReader();
    RecordReader(const RecordReader &) = delete;
    RecordReader &operator=(const RecordReader &) = delete;

    // Opens the file; `*missing` (when given) tells a file that does not exist from other
    // failures.
    Status open(bool *missing = nullptr);
    // Moves to record `index` (counting from 0).
    Status seekRecord(qint64 index);
    // The next whole record, or nullptr at the end of the file or after an error (see status()).
    const char *next();
    // The next whole records, at most `most` (at least 1) of them, one after another: `*count`
    // of them, fewer when the block in memory ends sooner. nullptr (and 0) at the end of the
    // file or after an error. They stay in place until the next call.
    const char *nextRecords(qint64 most, qint64 *count);
    // Index of the record that next() returns next.
    qint64 position() const { return m_position; }
    const Status &status() const { return m_status; }
    // The open file as it stands (exists false when none is open).
    FileIdentity identity() const { return identityOf(m_fd); }
    void close();

private:
    bool fill();

    QString m_path;
    int m_recordSize;
    int m_fd = -1;
    BlockBuffer m_buffer;
    qsizetype m_filled = 0;
    qsizetype m_offset = 0;
    qint64 m_position = 0;
    bool m_eof = false;
    Status m_status = Status::success();
};

} // namespace vexal::io
