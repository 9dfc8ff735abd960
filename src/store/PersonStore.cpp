#include "store/PersonStore.h"

#include "io/AtomicFile.h"
#include "io/FileSystem.h"
#include "io/RecordReader.h"
#include "store/Scramble.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <optional>

namespace vexal::store {
namespace {

constexpr int kScanBlock = 1024; // records per read when walking the whole file

io::Status droppedChanged(const QString &file, qint64 index)
{
    return io::Status::fileChanged(
        QStringLiteral("%1: %2번째 자료가 선택한 자료가 아닙니다 (다른 프로그램이 파일을 바꾸었습니다)")
            .arg(file)
            .arg(index + 1));
}

} // namespace

CountResult PersonStore::countRecords(io::Pump *pump, bool createIfMissing, RecordSink *sink,
                                      CountKeeping keeping)
{
    CountResult result = countFile(pump, createIfMissing, sink);
    m_counted = true;
    const bool sound = result.outcome == CountOutcome::Counted || result.outcome == CountOutcome::Created;
    if (keeping == CountKeeping::Always || (keeping == CountKeeping::WhenCounted && sound))
        m_recordCount = result.count;
    return result;
}

void PersonStore::apply(const RecordTally &tally)
{
    takeCount(tally.records);
}

void PersonStore::takeCount(qint64 records)
{
    m_recordCount = records > INT32_MAX ? INT32_MAX : static_cast<qint32>(records);
}

CountResult PersonStore::countFile(io::Pump *pump, bool createIfMissing, RecordSink *sink) const
{
    CountResult result;
    io::FileSystem &fs = io::FileSystem::current();
    const int fd = fs.open(m_fileName, O_RDONLY);
    if (fd < 0) {
        const int error = errno;
        if (error != ENOENT) {
            result.outcome = CountOutcome::Unreadable;
            result.error = QStringLiteral("%1: %2").arg(m_fileName, io::errorText(error));
            return result;
        }
        if (!createIfMissing) {
            result.outcome = CountOutcome::Missing;
            return result;
        }
        const int created = fs.open(m_fileName, O_WRONLY | O_CREAT | O_EXCL, 0600);
        if (created < 0) {
            result.outcome = CountOutcome::CreateFailed;
            result.error = QStringLiteral("%1: %2").arg(m_fileName, io::errorText(errno));
            return result;
        }
        fs.close(created);
        fs.syncFolder(io::folderOf(m_fileName));
        result.outcome = CountOutcome::Created;
        return result;
    }

    // The count looks at no byte, it only reads them all: in pieces of 128 KiB, as cat does,
    // which touch little fresh memory (start-up pays a page fault for every 4 KiB of it).
    std::optional<io::BlockBuffer> own;
    char *buffer = sink ? sink->readBuffer() : nullptr;
    if (!buffer)
        buffer = own.emplace(kCountPiece).data();
    qint64 total = readRecordsToEnd(fd, buffer, sink, pump);
    int error = errno;
    if (sink && total >= 0) {
        const qint64 rest = sink->restRead(&error, pump);
        total = rest < 0 ? rest : total + rest;
    }
    if (total < 0) {
        result.outcome = CountOutcome::Unreadable;
        result.error = QStringLiteral("%1: %2").arg(m_fileName, io::errorText(error));
    }
    fs.close(fd);
    const qint64 records = total < 0 ? 0 : total / kRecordSize;
    result.count = records > INT32_MAX ? INT32_MAX : static_cast<qint32>(records);
    return result;
}

qint64 readRecordsToEnd(int fd, char *buffer, RecordSink *sink, io::Pump *pump, bool inMemoryOnly)
{
    io::FileSystem &fs = io::FileSystem::current();
    qint64 total = 0;
    qsizetype held = 0; // the start of a record cut off by the end of a read
    for (;;) {
        if (pump)
            (*pump)();
        qint64 room = kCountPiece - held;
        if (sink)
            room = std::min(room, sink->readingEndsAt(total) - total);
        if (room <= 0)
            return total;
        const ssize_t n = inMemoryOnly ? fs.readCached(fd, buffer + held, static_cast<size_t>(room))
                                       : fs.read(fd, buffer + held, static_cast<size_t>(room));
        if (n < 0)
            return -1;
        if (n == 0)
            return total;
        total += n;
        if (!sink)
            continue;
        held += n;
        const qsizetype whole = held / kRecordSize;
        sink->take(buffer, whole);
        held -= whole * kRecordSize;
        std::memmove(buffer, buffer + whole * kRecordSize, static_cast<size_t>(held));
    }
}

io::Status PersonStore::readRecord(qint64 index, PersonRecord *record) const
{
    std::vector<PersonRecord> one;
    if (io::Status s = readRecords(index, 1, &one); !s)
        return s;
    if (one.empty())
        return io::Status::failure(
            QStringLiteral("%1: record %2 is beyond the end of the file").arg(m_fileName).arg(index + 1));
    *record = one.front();
    return io::Status::success();
}

io::Status PersonStore::readRecords(qint64 first, int count, std::vector<PersonRecord> *records,
                                    bool *opened) const
{
    records->clear();
    io::RecordReader reader(m_fileName, kRecordSize, qMax(1, qMin(count, kScanBlock)));
    const io::Status open = reader.open();
    if (opened)
        *opened = open.ok();
    if (!open || count <= 0)
        return open;
    if (io::Status s = reader.seekRecord(first); !s)
        return s;
    records->reserve(static_cast<size_t>(qMin(count, kScanBlock)));
    while (static_cast<int>(records->size()) < count) {
        const char *data = reader.next();
        if (!data)
            break;
        PersonRecord record;
        std::memcpy(&record, data, sizeof record);
        records->push_back(record);
    }
    return reader.status();
}

io::Status PersonStore::readFirstRecords(int count, std::vector<PersonRecord> *records, bool *opened)
{
    bool open = false;
    const io::Status s = readRecords(0, count, records, &open);
    if (!open)
        m_recordCount = 0;
    if (opened)
        *opened = open;
    return s;
}

io::Status PersonStore::findFirst(Field field, const QByteArray &plain, qint64 *index, PersonRecord *record,
                                  io::Pump *pump) const
{
    *index = -1;
    if (m_recordCount <= 0)
        return io::Status::success();
    const FieldInfo &info = fieldInfo(field);
    // Stored texts never hold a NUL or the scramble byte, nor more than the field's size - 1
    // bytes: such a text matches nothing (the file is still opened, so that an unreadable
    // file is reported alike).
    const bool matchable = plain.size() < info.size && !plain.contains('\0')
        && !plain.contains(static_cast<char>(kScrambleByte));
    // Compare in scrambled form: scrambling is a byte-wise bijection that keeps the NUL, so
    // equal scrambled texts with their NULs are exactly equal plain texts.
    QByteArray wanted = matchable ? plain : QByteArray();
    scrambleField(wanted.data(), static_cast<int>(wanted.size()));
    wanted.append('\0');
    const size_t length = static_cast<size_t>(wanted.size());

    io::RecordReader reader(m_fileName, kRecordSize, kScanBlock);
    if (io::Status s = reader.open(); !s)
        return s;
    if (!matchable)
        return io::Status::success();
    for (qint64 i = 0; i < m_recordCount; ++i) {
        const char *data = reader.next();
        if (!data)
            break;
        if (std::memcmp(data + info.offset, wanted.constData(), length) == 0) {
            *index = i;
            if (record)
                std::memcpy(record, data, sizeof *record);
            return io::Status::success();
        }
        if (pump && (i + 1) % kScanBlock == 0)
            (*pump)();
    }
    return reader.status();
}

io::Status PersonStore::nameExists(const QByteArray &plainName, bool *exists, io::Pump *pump) const
{
    qint64 index = -1;
    const io::Status s = findFirst(Field::Name, plainName, &index, nullptr, pump);
    *exists = index >= 0;
    return s;
}

bool PersonStore::hasRoomForRewrite(qint64 addedBytes) const
{
    io::FileSystem &fs = io::FileSystem::current();
    qint64 size = fs.fileSize(m_fileName);
    if (size < 0)
        size = 0; // a missing file needs no room
    // The rewrite's temporary file goes beside the file a linked book leads to.
    const qint64 free = fs.freeBytes(io::folderOf(io::linkTarget(m_fileName)));
    if (free < 0)
        return true; // unknown: the rewrite itself still fails safely when the disk fills
    return 2 * size + addedBytes < free;
}

io::Status PersonStore::replaceDbFile(io::AtomicFile &written, qint64 records,
                                      const io::FileIdentity *expected)
{
    io::Status s = io::Status::success();
    if (!expected) {
        s = written.commit();
    } else {
        const io::FileIdentity before = *expected;
        const QString name = m_fileName;
        s = written.commit([before, name] {
            if (io::identityOf(name) == before)
                return io::Status::success();
            return io::Status::fileChanged(
                QStringLiteral("%1: 다른 프로그램이 읽은 뒤에 파일을 바꾸었습니다").arg(name));
        });
    }
    if (s)
        takeCount(records);
    return s;
}

QString PersonStore::tempPath(const QString &tempName) const
{
    const QString folder = io::folderOf(m_fileName);
    return folder == QLatin1String(".") ? tempName : folder + QLatin1Char('/') + tempName;
}

io::Status PersonStore::rewrite(const QString &tempName, const PersonRecord *front, qint64 dropIndex,
                                const PersonRecord *dropped, io::Pump *pump)
{
    WholeFileRewrite rewrite(*this, tempName);
    if (dropped)
        rewrite.requireDropped(*dropped);
    qint64 written = 0;
    io::Status s = rewrite.open();
    if (s)
        s = rewrite.copy(front, dropIndex, &written, pump);
    if (s)
        s = rewrite.replace();
    return s;
}

WholeFileRewrite::WholeFileRewrite(PersonStore &store, const QString &tempName)
    : m_store(store), m_reader(store.fileName(), kRecordSize, kScanBlock),
      m_out(store.fileName(), store.tempPath(tempName))
{ }

void WholeFileRewrite::requireDropped(const PersonRecord &record)
{
    m_dropped = record;
    m_checkDropped = true;
}

io::Status WholeFileRewrite::open(bool *missing)
{
    if (io::Status s = m_reader.open(missing); !s) {
        m_sourceMissing = missing && *missing;
        if (!m_sourceMissing)
            return s;
    }
    m_opened = m_reader.identity();
    return m_out.open();
}

io::Status WholeFileRewrite::copy(const PersonRecord *front, qint64 dropIndex, qint64 *written,
                                  io::Pump *pump)
{
    return copy(front, front ? 1 : 0, dropIndex, written, pump);
}

io::Status WholeFileRewrite::writeFront(const PersonRecord *front, qint64 frontCount, qint64 *written)
{
    *written = 0;
    if (frontCount > 0) {
        if (io::Status s = m_out.write(reinterpret_cast<const char *>(front), frontCount * kRecordSize); !s)
            return s;
        *written = frontCount;
    }
    return io::Status::success();
}

io::Status WholeFileRewrite::copy(const PersonRecord *front, qint64 frontCount, qint64 dropIndex,
                                  qint64 *written, io::Pump *pump)
{
    const io::Status s = copyRecords(front, frontCount, dropIndex, written, pump);
    m_written = *written;
    return s;
}

io::Status WholeFileRewrite::copyExcept(const PersonRecord *front, qint64 frontCount,
                                        const std::function<bool(const PersonRecord &)> &drop,
                                        qint64 *written, io::Pump *pump)
{
    const io::Status s = copyRecordsExcept(front, frontCount, drop, written, pump);
    m_written = *written;
    return s;
}

io::Status WholeFileRewrite::copyRecords(const PersonRecord *front, qint64 frontCount, qint64 dropIndex,
                                         qint64 *written, io::Pump *pump)
{
    if (io::Status s = writeFront(front, frontCount, written); !s)
        return s;
    if (m_sourceMissing)
        return m_checkDropped && dropIndex >= 0 ? droppedChanged(m_store.fileName(), dropIndex)
                                                : io::Status::success();
    // Every whole record the file holds now, not only recordCount() of them: records another
    // program appended since the last count are kept. They go over in runs of neighbours, as
    // many at a time as the reader holds, up to the one dropped; the pump is asked once a run
    // (asking it costs a look at the clock).
    for (;;) {
        if (pump)
            (*pump)();
        const qint64 index = m_reader.position();
        const qint64 most = index < dropIndex ? qMin<qint64>(kScanBlock, dropIndex - index) : kScanBlock;
        qint64 count = 0;
        const char *data = m_reader.nextRecords(index == dropIndex ? 1 : most, &count);
        if (!data)
            break;
        if (index == dropIndex) {
            if (m_checkDropped && std::memcmp(data, &m_dropped, sizeof m_dropped) != 0)
                return droppedChanged(m_store.fileName(), dropIndex);
            continue;
        }
        if (io::Status s = m_out.write(data, count * kRecordSize); !s)
            return s;
        *written += count;
    }
    if (!m_reader.status())
        return m_reader.status();
    if (m_checkDropped && dropIndex >= 0 && m_reader.position() <= dropIndex)
        return droppedChanged(m_store.fileName(), dropIndex); // the file no longer reaches it
    return io::Status::success();
}

io::Status WholeFileRewrite::copyRecordsExcept(const PersonRecord *front, qint64 frontCount,
                                               const std::function<bool(const PersonRecord &)> &drop,
                                               qint64 *written, io::Pump *pump)
{
    if (io::Status s = writeFront(front, frontCount, written); !s || m_sourceMissing)
        return s;
    for (;;) {
        if (pump)
            (*pump)();
        qint64 count = 0;
        const char *data = m_reader.nextRecords(kScanBlock, &count);
        if (!data)
            break;
        // Runs of kept neighbours go out in one write.
        qint64 runStart = 0;
        for (qint64 i = 0; i <= count; ++i) {
            PersonRecord record;
            bool dropped = false;
            if (i < count) {
                std::memcpy(&record, data + i * kRecordSize, kRecordSize);
                dropped = drop(record);
            }
            if (i == count || dropped) {
                if (i > runStart) {
                    if (io::Status s =
                            m_out.write(data + runStart * kRecordSize, (i - runStart) * kRecordSize);
                        !s)
                        return s;
                    *written += i - runStart;
                }
                runStart = i + 1;
            }
        }
    }
    return m_reader.status();
}

io::Status WholeFileRewrite::replace()
{
    m_reader.close();
    return m_store.replaceDbFile(m_out, m_written, &m_opened);
}

} // namespace vexal::store
