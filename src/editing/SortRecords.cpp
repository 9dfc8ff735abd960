#include "editing/SortRecords.h"

#include "io/AtomicFile.h"
#include "io/FileSystem.h"
#include "io/Memory.h"
#include "io/RecordReader.h"
#include "store/Scramble.h"

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <fcntl.h>

namespace vexal::editing {

const QString kSortOpenFailedText = QStringLiteral("DBZ 파일 열기 실패 (DiskSwap Code 0x1000)");
const QString kSortFailedText =
    QStringLiteral("이름순으로 정렬한 데이타를 저장하지 못했습니다. DB 파일은 바뀌지 않았습니다.");
const QString kSortFailedCaption = QStringLiteral("정렬 실패");

namespace {

using store::kRecordSize;

constexpr int kNameSize = static_cast<int>(sizeof(SortName));

// One record in the order being built: its name packed into two numbers that compare like
// the bytes (bytes 0-7 big-endian in `high`, bytes 8-10 in the top of `low`), and where the
// record came from. Sixteen bytes, so that moving one is cheap.
struct SortKey {
    quint64 high;
    quint32 low;
    quint32 index;
};
static_assert(sizeof(SortKey) == 16);
static_assert(kNameSize == 11);

SortKey keyOf(const unsigned char *name, quint32 index)
{
    quint64 high = 0;
    for (int i = 0; i < 8; ++i)
        high = (high << 8) | name[i];
    const quint32 low = (quint32(name[8]) << 24) | (quint32(name[9]) << 16) | (quint32(name[10]) << 8);
    return SortKey{high, low, index};
}

// The plain name of a stored (scrambled) name field, zero-padded after its NUL.
SortName plainNameOf(const char *stored)
{
    char buffer[kNameSize];
    std::memcpy(buffer, stored, sizeof buffer);
    store::scrambleField(buffer, kNameSize);
    SortName name{};
    for (int i = 0; i < kNameSize && buffer[i] != '\0'; ++i)
        name[static_cast<size_t>(i)] = static_cast<unsigned char>(buffer[i]);
    return name;
}

bool lessName(const SortKey &a, const SortKey &b)
{
    return a.high < b.high || (a.high == b.high && a.low < b.low);
}

bool sameName(const SortKey &a, const SortKey &b)
{
    return a.high == b.high && a.low == b.low;
}

// Exchanges the records at positions a and b of the order being built.
inline void swapRecords(SortKey *keys, qint64 a, qint64 b)
{
    std::swap(keys[a], keys[b]);
}

// Calls the pump after every so many steps of work: asking the clock costs more than a step.
class Ticker {
public:
    explicit Ticker(io::Pump *pump) : m_pump(pump) { }
    void operator()(qint64 work)
    {
        m_work += work;
        if (m_pump && m_work >= kEvery) {
            m_work = 0;
            (*m_pump)();
        }
    }

private:
    static constexpr qint64 kEvery = 1 << 16;
    io::Pump *m_pump;
    qint64 m_work = 0;
};

// Memory for the large working arrays (the names, a chunk of records), mapped from the system
// directly and marked for large pages where the system offers them: such an array is touched
// once from end to end, and faulting it in 4 KiB at a time costs more than filling it.
class LargeBuffer {
public:
    LargeBuffer() = default;
    explicit LargeBuffer(size_t bytes)
    {
        if (bytes == 0)
            return;
        m_size = (bytes + io::kLargePage - 1) / io::kLargePage * io::kLargePage;
        m_data = io::mapMemory(m_size, true);
    }
    ~LargeBuffer()
    {
        if (m_data)
            io::unmapMemory(m_data, m_size);
    }
    LargeBuffer(LargeBuffer &&other) noexcept { swap(other); }
    LargeBuffer &operator=(LargeBuffer &&other) noexcept
    {
        swap(other);
        return *this;
    }

    char *data() const { return m_data; }
    size_t size() const { return m_size; }

private:
    void swap(LargeBuffer &other) noexcept
    {
        std::swap(m_data, other.m_data);
        std::swap(m_size, other.m_size);
    }

    char *m_data = nullptr;
    size_t m_size = 0;
};

// The keys of the records being sorted, growing as the file is read.
class KeyArray {
public:
    explicit KeyArray(size_t expected) : m_buffer(std::max<size_t>(expected, 1) * sizeof(SortKey)) { }

    void push_back(const SortKey &key)
    {
        if (m_count == m_buffer.size() / sizeof(SortKey)) { // the file grew since its size was taken
            LargeBuffer bigger(m_buffer.size() * 2);
            std::memcpy(bigger.data(), m_buffer.data(), m_count * sizeof(SortKey));
            m_buffer = std::move(bigger);
        }
        data()[m_count++] = key;
    }
    SortKey *data() const { return reinterpret_cast<SortKey *>(m_buffer.data()); }
    qint64 size() const { return static_cast<qint64>(m_count); }
    // Gives the memory back; the keys are gone.
    void release() { m_buffer = LargeBuffer(); }

private:
    LargeBuffer m_buffer;
    size_t m_count = 0;
};

// A side still to be sorted. When `bounded`, every name in it is known to be at least
// `bound` (it lies right of a pivot with that name).
struct Side {
    qint64 lo;
    qint64 hi;
    bool bounded;
    SortKey bound;
};

// The quicksort over keys[0 .. count - 1], exchange for exchange. The sides are independent
// of each other, so the order in which they are taken does not change the result: the larger
// side waits on the stack while the smaller is sorted, which keeps the stack within
// log2(count) entries.
//
// One shortcut changes only the time: when the pivot's name equals the side's bound, no name
// in the side is less than it, the partition loop would exchange nothing, and it is skipped.
// That makes a run of equal names cost one step a record instead of a pass over the side.
void quicksort(SortKey *keys, qint64 count, Ticker &tick)
{
    std::vector<Side> waiting;
    Side side{0, count - 1, false, SortKey{}};
    for (;;) {
        while (side.lo < side.hi) {
            const qint64 lo = side.lo;
            const qint64 hi = side.hi;
            swapRecords(keys, lo, lo + (hi - lo) / 2); // (lo + hi) / 2, rounded down
            const SortKey pivot = keys[lo];            // stays at lo during the loop
            qint64 last = lo;
            if (side.bounded && sameName(pivot, side.bound)) {
                tick(1);
            } else {
                for (qint64 i = lo + 1; i <= hi; ++i) {
                    if (lessName(keys[i], pivot))
                        swapRecords(keys, ++last, i);
                }
                tick(hi - lo);
            }
            swapRecords(keys, lo, last);
            const Side left{lo, last - 1, side.bounded, side.bound};
            const Side right{last + 1, hi, true, pivot};
            if (left.hi - left.lo < right.hi - right.lo) {
                waiting.push_back(right);
                side = left;
            } else {
                waiting.push_back(left);
                side = right;
            }
        }
        if (waiting.empty())
            break;
        side = waiting.back();
        waiting.pop_back();
    }
}

// ---- writing the records in their new order --------------------------------------------------

// Records gathered in memory at a time for the output: 32 MiB, which bounds the sort's memory
// whatever the size of the file (some 50 MB in all for a million people, the names included).
constexpr qint64 kChunkRecords = (32 << 20) / kRecordSize;
// Longest single read of the old file.
constexpr qint64 kSpanRecords = 1024;
// Records read and thrown away rather than seek over them. A seek with a read of one record
// costs several microseconds (about 7 measured on a virtual machine), as long as copying some
// 40 records from the system's cache; reading straight through small gaps is cheaper.
constexpr qint64 kGapRecords = 32;
// Records handed to the writer at a time, within its 1 MiB buffer.
constexpr qint64 kWriteRecords = (1 << 20) / kRecordSize;
// Records collected for one part of the work file before they are written to it.
constexpr qint64 kPendingRecords = 128;

// Reads from the old DBZ file by record positions, seeking only where a read does not follow
// the previous one.
class SourceFile {
public:
    explicit SourceFile(const QString &path) : m_path(path) { }
    ~SourceFile()
    {
        if (m_fd >= 0)
            io::FileSystem::current().close(m_fd);
    }
    SourceFile(const SourceFile &) = delete;
    SourceFile &operator=(const SourceFile &) = delete;

    io::Status open()
    {
        m_fd = io::FileSystem::current().open(m_path, O_RDONLY);
        if (m_fd < 0)
            return failure(errno);
        m_offset = 0;
        return io::Status::success();
    }

    io::FileIdentity identity() const { return io::identityOf(m_fd); }

    // Reads `records` whole records from position `first` into `buffer`.
    io::Status read(qint64 first, qint64 records, char *buffer)
    {
        io::FileSystem &fs = io::FileSystem::current();
        const qint64 offset = first * kRecordSize;
        if (offset != m_offset) {
            if (fs.seek(m_fd, static_cast<off_t>(offset), SEEK_SET) != static_cast<off_t>(offset))
                return failure(errno);
            m_offset = offset;
        }
        qint64 left = records * kRecordSize;
        while (left > 0) {
            const ssize_t n = fs.read(m_fd, buffer, static_cast<size_t>(left));
            if (n < 0)
                return failure(errno);
            if (n == 0) // shorter than it was a moment ago: another program changed it
                return io::Status::failure(QStringLiteral("%1: 파일이 읽는 사이에 짧아졌습니다").arg(m_path));
            buffer += n;
            left -= n;
            m_offset += n;
        }
        return io::Status::success();
    }

private:
    io::Status failure(int error) const
    {
        return io::Status::failure(QStringLiteral("%1: %2").arg(m_path, io::errorText(error)));
    }

    QString m_path;
    int m_fd = -1;
    qint64 m_offset = 0;
};

struct WriteError {
    bool reading; // the old file failed, not the new one
    io::Status status = io::Status::success();
};

// Copies records first .. first + count - 1 of the old file unchanged.
bool copyRun(SourceFile &source, io::AtomicFile &out, qint64 first, qint64 count, std::vector<char> &scratch,
             Ticker &tick, WriteError *error)
{
    while (count > 0) {
        const qint64 n = std::min(count, kSpanRecords);
        if (io::Status s = source.read(first, n, scratch.data()); !s) {
            *error = {true, s};
            return false;
        }
        if (io::Status s = out.write(scratch.data(), n * kRecordSize); !s) {
            *error = {false, s};
            return false;
        }
        first += n;
        count -= n;
        tick(n);
    }
    return true;
}

// Writes the records of a range that fits in one chunk in their new order: `order[k]` is the
// old position of the record that goes to place k. The sources are read in file order,
// neighbours together in one read, each put in its slot, and the chunk is written out.
bool writeChunk(SourceFile &source, io::AtomicFile &out, const quint32 *order, qint64 count,
                std::vector<char> &scratch, Ticker &tick, WriteError *error)
{
    // Not cleared first: every slot is read into before the chunk is written.
    const LargeBuffer chunk(static_cast<size_t>(count) * kRecordSize);
    std::vector<quint64> wanted(static_cast<size_t>(count)); // old position << 32 | slot
    for (qint64 slot = 0; slot < count; ++slot)
        wanted[static_cast<size_t>(slot)] = (quint64(order[slot]) << 32) | quint64(slot);
    std::sort(wanted.begin(), wanted.end());

    size_t j = 0;
    while (j < wanted.size()) {
        const qint64 first = qint64(wanted[j] >> 32);
        size_t end = j + 1; // wanted[j .. end) come from one read
        qint64 last = first;
        while (end < wanted.size()) {
            const qint64 next = qint64(wanted[end] >> 32);
            if (next - last > kGapRecords + 1 || next - first >= kSpanRecords)
                break;
            last = next;
            ++end;
        }
        const qint64 records = last - first + 1;
        if (end == j + 1) {
            char *slot = chunk.data() + (wanted[j] & 0xffffffffu) * kRecordSize;
            if (io::Status s = source.read(first, 1, slot); !s) {
                *error = {true, s};
                return false;
            }
        } else {
            if (io::Status s = source.read(first, records, scratch.data()); !s) {
                *error = {true, s};
                return false;
            }
            for (size_t k = j; k < end; ++k) {
                const qint64 from = qint64(wanted[k] >> 32) - first;
                std::memcpy(chunk.data() + (wanted[k] & 0xffffffffu) * kRecordSize,
                            scratch.data() + from * kRecordSize, kRecordSize);
            }
        }
        tick(records);
        j = end;
    }
    // In pieces that fit the writer's buffer: a larger piece would be copied whole first.
    for (qint64 done = 0; done < count; done += kWriteRecords) {
        const qint64 piece = std::min(kWriteRecords, count - done);
        if (io::Status s = out.write(chunk.data() + done * kRecordSize, piece * kRecordSize); !s) {
            *error = {false, s};
            return false;
        }
        tick(piece);
    }
    return true;
}

// Holds the records of a large range on their way to their new places: an unnamed file in the
// DBZ file's folder where the file system offers one (nothing is left behind whatever
// happens), else "Temporary.srw" there, removed again. It is scratch, never the address book,
// so it is not synced.
class WorkFile {
public:
    explicit WorkFile(const store::PersonStore &store)
        : m_folder(io::folderOf(store.fileName())), m_named(store.tempPath(QStringLiteral("Temporary.srw")))
    { }
    ~WorkFile()
    {
        io::FileSystem &fs = io::FileSystem::current();
        if (m_fd >= 0)
            fs.close(m_fd);
        if (m_removeAtEnd)
            fs.remove(m_named); // scratch: the sort has its result whether or not this works
    }
    WorkFile(const WorkFile &) = delete;
    WorkFile &operator=(const WorkFile &) = delete;

    io::Status open()
    {
        io::FileSystem &fs = io::FileSystem::current();
        m_fd = fs.open(m_folder, O_TMPFILE | O_RDWR, 0600);
        if (m_fd < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)) {
            m_fd = fs.open(m_named, O_RDWR | O_CREAT | O_TRUNC, 0600);
            m_removeAtEnd = m_fd >= 0;
        }
        if (m_fd < 0)
            return failure(errno);
        return io::Status::success();
    }

    io::Status write(qint64 record, const char *data, qint64 records)
    {
        io::FileSystem &fs = io::FileSystem::current();
        if (io::Status s = moveTo(record); !s)
            return s;
        qint64 left = records * kRecordSize;
        while (left > 0) {
            const ssize_t n = fs.write(m_fd, data, static_cast<size_t>(left));
            if (n <= 0)
                return failure(n < 0 ? errno : ENOSPC);
            data += n;
            left -= n;
            m_offset += n;
        }
        return io::Status::success();
    }

    io::Status read(qint64 record, char *data, qint64 records)
    {
        io::FileSystem &fs = io::FileSystem::current();
        if (io::Status s = moveTo(record); !s)
            return s;
        qint64 left = records * kRecordSize;
        while (left > 0) {
            const ssize_t n = fs.read(m_fd, data, static_cast<size_t>(left));
            if (n < 0)
                return failure(errno);
            if (n == 0)
                return io::Status::failure(
                    QStringLiteral("%1: 파일이 읽는 사이에 짧아졌습니다").arg(m_named));
            data += n;
            left -= n;
            m_offset += n;
        }
        return io::Status::success();
    }

private:
    io::Status moveTo(qint64 record)
    {
        const qint64 offset = record * kRecordSize;
        if (offset == m_offset)
            return io::Status::success();
        if (io::FileSystem::current().seek(m_fd, static_cast<off_t>(offset), SEEK_SET)
            != static_cast<off_t>(offset))
            return failure(errno);
        m_offset = offset;
        return io::Status::success();
    }

    io::Status failure(int error) const
    {
        return io::Status::failure(QStringLiteral("%1: %2").arg(m_named, io::errorText(error)));
    }

    QString m_folder;
    QString m_named;
    int m_fd = -1;
    qint64 m_offset = 0;
    bool m_removeAtEnd = false;
};

// Writes the records of a range larger than a chunk in their new order: `place[s]` is the new
// place of the record at old position lo + s. Gathering chunk after chunk straight from the
// old file would read all of it once per chunk; instead the records are read once, in file
// order, and each is put in the part of the work file that holds its chunk (in file order
// there too). Then each part is read back, its records put in their slots, and the chunk is
// written out. Every record is read twice and written twice, whatever the number of chunks.
bool writeThroughWorkFile(SourceFile &source, qint64 lo, const quint32 *place, qint64 count,
                          io::AtomicFile &out, WorkFile &work, std::vector<char> &scratch, Ticker &tick,
                          WriteError *error)
{
    const qint64 parts = (count + kChunkRecords - 1) / kChunkRecords;
    {
        const LargeBuffer pending(static_cast<size_t>(parts * kPendingRecords) * kRecordSize);
        std::vector<qint64> held(static_cast<size_t>(parts), 0);    // records waiting, per part
        std::vector<qint64> written(static_cast<size_t>(parts), 0); // records in the work file
        auto flush = [&](qint64 part) {
            const size_t p = static_cast<size_t>(part);
            if (held[p] == 0)
                return true;
            if (io::Status s = work.write(part * kChunkRecords + written[p],
                                          pending.data() + part * kPendingRecords * kRecordSize, held[p]);
                !s) {
                *error = {false, s};
                return false;
            }
            written[p] += held[p];
            held[p] = 0;
            return true;
        };
        for (qint64 first = 0; first < count; first += kSpanRecords) {
            const qint64 n = std::min(kSpanRecords, count - first);
            if (io::Status s = source.read(lo + first, n, scratch.data()); !s) {
                *error = {true, s};
                return false;
            }
            for (qint64 i = 0; i < n; ++i) {
                const qint64 part = place[first + i] / kChunkRecords;
                const size_t p = static_cast<size_t>(part);
                std::memcpy(pending.data() + (part * kPendingRecords + held[p]) * kRecordSize,
                            scratch.data() + i * kRecordSize, kRecordSize);
                if (++held[p] == kPendingRecords && !flush(part))
                    return false;
            }
            tick(n);
        }
        for (qint64 part = 0; part < parts; ++part) {
            if (!flush(part))
                return false;
        }
    }

    // Not cleared first: every slot is read into before the chunk is written.
    const LargeBuffer chunk(static_cast<size_t>(std::min(count, kChunkRecords)) * kRecordSize);
    for (qint64 part = 0; part < parts; ++part) {
        const qint64 begin = part * kChunkRecords;
        const qint64 n = std::min(kChunkRecords, count - begin);
        qint64 s = 0; // the part's records lie in the work file in the order of their old places
        for (qint64 done = 0; done < n; done += kSpanRecords) {
            const qint64 m = std::min(kSpanRecords, n - done);
            if (io::Status st = work.read(begin + done, scratch.data(), m); !st) {
                *error = {false, st};
                return false;
            }
            for (qint64 i = 0; i < m; ++i) {
                while (place[s] / kChunkRecords != part)
                    ++s;
                std::memcpy(chunk.data() + (place[s] - begin) * kRecordSize, scratch.data() + i * kRecordSize,
                            kRecordSize);
                ++s;
            }
            tick(m);
        }
        for (qint64 done = 0; done < n; done += kWriteRecords) {
            const qint64 piece = std::min(kWriteRecords, n - done);
            if (io::Status st = out.write(chunk.data() + done * kRecordSize, piece * kRecordSize); !st) {
                *error = {false, st};
                return false;
            }
            tick(piece);
        }
    }
    return true;
}

} // namespace

int compareRecordNames(const store::PersonRecord &a, const store::PersonRecord &b)
{
    const SortKey ka = keyOf(plainNameOf(a.Name).data(), 0);
    const SortKey kb = keyOf(plainNameOf(b.Name).data(), 0);
    return lessName(ka, kb) ? -1 : lessName(kb, ka) ? 1 : 0;
}

SortName sortNameOf(const store::PersonRecord &record)
{
    return plainNameOf(record.Name);
}

std::vector<quint32> sortOrder(const std::vector<SortName> &names, io::Pump *pump)
{
    std::vector<SortKey> keys;
    keys.reserve(names.size());
    for (size_t i = 0; i < names.size(); ++i)
        keys.push_back(keyOf(names[i].data(), static_cast<quint32>(i)));
    Ticker tick(pump);
    quicksort(keys.data(), static_cast<qint64>(keys.size()), tick);
    std::vector<quint32> order;
    order.reserve(keys.size());
    for (const SortKey &key : keys)
        order.push_back(key.index);
    return order;
}

SortResult sortRecords(store::PersonStore &store, qint64 lo, qint64 hi, io::Pump *pump,
                       std::vector<quint32> *order)
{
    SortResult result;
    if (order)
        order->clear();
    lo = std::max<qint64>(lo, 0);
    hi = std::min<qint64>(hi, UINT32_MAX - 1);
    if (hi <= lo) { // fewer than two records: nothing to read or write
        result.outcome = SortOutcome::Sorted;
        return result;
    }
    if (!store.hasRoomForRewrite()) {
        result.outcome = SortOutcome::NoRoom;
        return result;
    }

    // Every name of the range, read once, unscrambled.
    Ticker tick(pump);
    const qint64 size = io::FileSystem::current().fileSize(store.fileName());
    KeyArray keys(static_cast<size_t>(std::max<qint64>(0, std::min(hi - lo + 1, size / kRecordSize))));
    qint64 total = 0;      // whole records the file holds
    io::FileIdentity read; // the file the names came from
    {
        io::RecordReader reader(store.fileName(), kRecordSize, static_cast<int>(kSpanRecords));
        if (io::Status s = reader.open(); !s) {
            result.outcome = SortOutcome::Unreadable;
            result.error = s.message();
            return result;
        }
        read = reader.identity();
        while (const char *data = reader.next()) {
            if (total >= lo && total <= hi) {
                const SortName name = plainNameOf(data + offsetof(store::PersonRecord, Name));
                keys.push_back(keyOf(name.data(), static_cast<quint32>(total)));
            }
            ++total;
            tick(1);
        }
        if (!reader.status()) {
            result.outcome = SortOutcome::Unreadable;
            result.error = reader.status().message();
            return result;
        }
    }
    result.records = total;

    quicksort(keys.data(), keys.size(), tick);
    bool moved = false;
    for (qint64 k = 0; k < keys.size() && !moved; ++k)
        moved = keys.data()[k].index != static_cast<quint32>(lo + k);
    if (!moved) { // already in order: the file stays as it is
        result.outcome = SortOutcome::Sorted;
        return result;
    }

    // The keys give way to a quarter of their size: for a range that fits in one chunk, the
    // old position of the record for each new place; for a larger one, the new place of each
    // record by its old position.
    const qint64 count = keys.size();
    const bool oneChunk = count <= kChunkRecords;
    const LargeBuffer places(static_cast<size_t>(count) * sizeof(quint32));
    quint32 *place = reinterpret_cast<quint32 *>(places.data());
    for (qint64 k = 0; k < count; ++k) {
        const quint32 old = keys.data()[k].index;
        if (oneChunk)
            place[k] = old;
        else
            place[old - lo] = static_cast<quint32>(k);
    }
    keys.release();

    SourceFile source(store.fileName());
    if (io::Status s = source.open(); !s) {
        result.outcome = SortOutcome::Unreadable;
        result.error = s.message();
        return result;
    }
    // The order was worked out for the file the names came from: a file replaced or written
    // since would lose or misplace records.
    if (source.identity() != read) {
        result.outcome = SortOutcome::Changed;
        result.error =
            QStringLiteral("%1: 다른 프로그램이 정렬 중에 파일을 바꾸었습니다").arg(store.fileName());
        return result;
    }
    io::AtomicFile out(store.fileName(), store.tempPath(QStringLiteral("Temporary.srt")));
    if (io::Status s = out.open(); !s) {
        result.error = s.message();
        return result;
    }
    WorkFile work(store);
    if (!oneChunk) {
        if (io::Status s = work.open(); !s) {
            result.error = s.message();
            return result;
        }
    }
    std::vector<char> scratch(static_cast<size_t>(kSpanRecords) * kRecordSize);
    const qint64 sortedEnd = lo + count;
    WriteError error;
    if (!copyRun(source, out, 0, lo, scratch, tick, &error)
        || !(oneChunk ? writeChunk(source, out, place, count, scratch, tick, &error)
                      : writeThroughWorkFile(source, lo, place, count, out, work, scratch, tick, &error))
        || !copyRun(source, out, sortedEnd, total - sortedEnd, scratch, tick, &error)) {
        result.outcome = error.reading ? SortOutcome::Unreadable : SortOutcome::Failed;
        result.error = error.status.message();
        return result; // `out` is discarded: the DBZ file stays as it was
    }
    if (io::Status s = store.replaceDbFile(out, total, &read); !s) {
        result.outcome = s.isFileChanged() ? SortOutcome::Changed : SortOutcome::Failed;
        result.error = s.message();
        result.replaceRefused = s.isReplaceRefused();
        return result;
    }
    if (order) {
        order->resize(static_cast<size_t>(count));
        for (qint64 k = 0; k < count; ++k) {
            if (oneChunk)
                (*order)[static_cast<size_t>(k)] = place[k];
            else
                (*order)[place[k]] = static_cast<quint32>(lo + k);
        }
    }
    result.outcome = SortOutcome::Sorted;
    result.rewritten = true;
    return result;
}

SortResult sortAllRecords(store::PersonStore &store, io::Pump *pump, std::vector<quint32> *order)
{
    const SortResult result = sortRecords(store, 0, UINT32_MAX - 1, pump, order);
    // A rewritten file gave the store its count; a book already in order was read to its end.
    if (result.outcome == SortOutcome::Sorted && !result.rewritten)
        store.apply(store::RecordTally{result.records});
    return result;
}

} // namespace vexal::editing
