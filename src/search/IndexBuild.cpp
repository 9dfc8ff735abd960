#include "search/IndexBuild.h"

#include "io/FileSystem.h"
#include "io/Memory.h"
#include "io/Thread.h"
#include "search/IndexColumns.h"
#include "store/PersonStore.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <fcntl.h>
#include <limits>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>

namespace vexal::search {

using io::kLargePage;

namespace {

// Appends the records handed to it to `columns`, until there is no memory for them; reads end
// `ends` bytes in.
class AppendRecords : public store::RecordSink {
public:
    AppendRecords(IndexColumns &columns, char *buffer, qint64 ends = std::numeric_limits<qint64>::max())
        : m_columns(columns), m_buffer(buffer), m_ends(ends)
    { }
    void take(const char *records, qsizetype count) override
    {
        if (m_failed)
            return;
        try {
            m_columns.append(records, count);
        } catch (const std::bad_alloc &) {
            m_failed = true; // the columns are incomplete
        }
    }
    char *readBuffer() override { return m_buffer; }
    qint64 readingEndsAt(qint64) override { return m_ends; }
    bool failed() const { return m_failed; }

private:
    IndexColumns &m_columns;
    char *m_buffer;
    qint64 m_ends;
    bool m_failed = false;
};

} // namespace

// Shares the reading of a large file between the count and a second thread, which meet where
// they meet: each reads at its own pace, and processors here differ by up to two fifths in
// speed. The count reads from the front and builds its columns as it reads, up from the start
// of their memory. The second thread reads pieces of two marks from the back, one below the
// other, and puts each piece's texts right under the previous piece's, down from where
// everyone's texts should end (setTops()). Each takes what is left under a lock: the count a
// read, the second thread a piece above the count's read, on a whole mark. So does each claim
// the room its texts go in: the count's that do not fit under the other's spill into memory of
// their own, and so do the second thread's pieces from the first that does not fit over the
// count's room on. The count waits until the second thread has read its last piece, and the
// list can be shown. Meanwhile the second thread moves its texts down after the count's.
// Nothing else touches the columns until finish() has returned. The second thread reads only
// what the system has in memory: a file still on its way from the disk comes quickest to one
// reader going straight on, and it leaves the rest to the count.
class SharedReading : public AppendRecords {
public:
    // Throws when there is no memory, no thread or no second descriptor of the file to be had;
    // nothing has started then. `columns` must have two reads' room in front (readBuffers), the
    // first for the count, and be empty in memory of the columns' own (startShared()).
    SharedReading(IndexColumns &columns, const QString &path, qint64 size)
        : AppendRecords(columns, columns.readBuffers), m_columns(columns), m_size(size), m_back(size),
          m_piece(std::make_unique<IndexColumns>())
    {
        const auto ours = m_columns.all();
        const auto piece = m_piece->all();
        for (size_t c = 0; c < ours.size(); ++c) {
            m_base[c] = m_reserved[c] = ours[c]->bytes.data();
            m_end[c] = m_top[c] = m_low[c] = ours[c]->bytes.data() + ours[c]->bytes.capacity();
            piece[c]->marks.reserve(kPiecePeople / kMarkEvery);
            // Every mark either side sets: the second thread then asks for no memory.
            const auto marks = static_cast<size_t>((size / store::kRecordSize + kMarkEvery - 1) / kMarkEvery);
            ours[c]->marks.reserve(marks);
            m_placedMarks[c].reserve(marks);
        }
        m_pieceMarks.reserve(static_cast<size_t>(size / kPieceBytes + 2));
        // Opened here for the same reason: a thread's first request for memory costs it a
        // memory arena of its own.
        m_fd = io::FileSystem::current().open(path, O_RDONLY);
        if (m_fd < 0)
            throw std::system_error(errno, std::generic_category());
        const int error = m_thread.startElsewhere(&SharedReading::start, this);
        if (error != 0) {
            io::FileSystem::current().close(m_fd);
            throw std::system_error(error, std::generic_category());
        }
    }
    ~SharedReading() override { finish(); }
    SharedReading(const SharedReading &) = delete;
    SharedReading &operator=(const SharedReading &) = delete;

    // The count's next read: as far as a read goes, or to the second thread's first piece.
    qint64 readingEndsAt(qint64 read) override
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_front = std::min(m_back, read + store::kCountPiece);
        if (m_front <= read)
            m_countStopped = true;
        return m_front;
    }
    // The count's read: room for its texts, under the second thread's. Tells how far its reads
    // before went.
    void take(const char *records, qsizetype count) override
    {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            const auto ours = m_columns.all();
            for (size_t c = 0; c < ours.size(); ++c) {
                ColumnBytes &bytes = ours[c]->bytes;
                m_countBytes[c] = bytes.size() + ours[c]->spill.size();
                m_reserved[c] = std::min(m_low[c],
                                         bytes.data() + bytes.size()
                                             + static_cast<size_t>(count) * (IndexColumns::kMostEach[c] + 1));
                bytes.limit(static_cast<size_t>(m_reserved[c] - bytes.data()));
            }
            m_countPeople.store(m_columns.names.people, std::memory_order_release);
        }
        AppendRecords::take(records, count);
    }
    qint64 restRead(int *error, io::Pump *pump) override
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_countDone = true;
        m_changed.notify_all();
        if (m_back == m_size)
            return 0; // the second thread has taken nothing, and can take nothing now
        // It is reading its last piece, most likely: a count gone to sleep would take from a
        // tenth of a millisecond to two to wake.
        lock.unlock();
        const auto spinUntil = std::chrono::steady_clock::now() + kSpinFor;
        while (!m_restDone.load() && std::chrono::steady_clock::now() < spinUntil) {
            for (int i = 0; i < 64; ++i)
                io::pauseWhileSpinning();
        }
        lock.lock();
        while (!m_changed.wait_for(lock, kPumpEvery, [this] { return m_restDone.load(); })) {
            if (pump) {
                lock.unlock();
                (*pump)();
                lock.lock();
            }
        }
        *error = m_restError;
        return m_restError ? -1 : m_restBytes;
    }

    // Waits until every person read is in the columns. False when a side ran out of memory or
    // the count ended without asking for the rest: the columns are then incomplete.
    bool finish()
    {
        if (m_thread.started()) {
            {
                const std::lock_guard<std::mutex> lock(m_mutex);
                m_abandoned = !m_countDone;
                m_countDone = true;
            }
            m_changed.notify_all();
            m_thread.join();
            io::FileSystem::current().close(m_fd);
        }
        return !m_failed && !failed() && !m_abandoned;
    }

private:
    static constexpr qint64 kPiecePeople = 2 * kMarkEvery;
    static constexpr qint64 kPieceBytes = kPiecePeople * store::kRecordSize;
    static constexpr qint64 kMarkBytes = kMarkEvery * store::kRecordSize;
    static constexpr size_t kColumnCount = 4;
    static constexpr uintptr_t kSpare = 64 << 10;              // over the texts' expected end
    static constexpr std::chrono::milliseconds kPumpEvery{10}; // while the count waits
    static constexpr std::chrono::milliseconds kSpinFor{2};    // before it sleeps

    static void start(void *reading) { static_cast<SharedReading *>(reading)->run(); }

    void run()
    {
        // The pieces' memory, here rather than on the count's time (the pieces would ask for
        // it again, and fail, when there is none).
        try {
            const auto piece = m_piece->all();
            for (size_t c = 0; c < kColumnCount; ++c)
                piece[c]->bytes.reserve(static_cast<size_t>(kPiecePeople) * (IndexColumns::kMostEach[c] + 1));
        } catch (const std::bad_alloc &) {
        }
        qint64 read = 0;
        int error = 0;
        for (;;) {
            qint64 from = 0, to = 0;
            {
                const std::lock_guard<std::mutex> lock(m_mutex);
                to = m_back;
                const qint64 lowest = (m_front + kMarkBytes - 1) / kMarkBytes * kMarkBytes;
                from = std::max(lowest, (to - 1) / kPieceBytes * kPieceBytes);
                if (m_abandoned || to <= 0 || from >= to)
                    break;
                m_back = from;
            }
            const qint64 length = to == m_size ? std::numeric_limits<qint64>::max() : to - from;
            qint64 n = readPiece(from, length, true);
            if (n < 0 && errno == EAGAIN) {
                // The file is still on its way from the disk, whose pace one reader going
                // straight on keeps best: the piece goes back to the count while it reads.
                bool givenBack = false;
                {
                    const std::lock_guard<std::mutex> lock(m_mutex);
                    if (!m_countStopped && !m_countDone) {
                        m_back = to;
                        givenBack = true;
                    }
                }
                if (givenBack)
                    break;
                n = readPiece(from, length, false);
            }
            if (n < 0) {
                error = errno ? errno : EIO;
                break;
            }
            read += n;
            place();
        }
        std::unique_lock<std::mutex> lock(m_mutex);
        m_restBytes = read;
        m_restError = error;
        m_restDone = true;
        m_changed.notify_all();
        // The count's people are all in once it has ended.
        m_changed.wait(lock, [this] { return m_countDone; });
        if (error || m_failed || m_abandoned)
            return;
        lock.unlock();
        try {
            join();
        } catch (const std::bad_alloc &) {
            m_failed = true;
        }
    }

    // Reads `length` bytes (or to the end) from `from` into the piece: the bytes read, or -1
    // (with EAGAIN when `inMemoryOnly` and the system would wait for the disk).
    qint64 readPiece(qint64 from, qint64 length, bool inMemoryOnly)
    {
        for (IndexColumn *c : m_piece->all())
            c->reuse();
        if (io::FileSystem::current().seek(m_fd, from, SEEK_SET) != from)
            return -1;
        AppendRecords piece(*m_piece, m_columns.readBuffers + store::kCountPiece, length);
        const qint64 n = store::readRecordsToEnd(m_fd, piece.readBuffer(), &piece, nullptr, inMemoryOnly);
        if (piece.failed())
            m_failed = true;
        return n;
    }

    // Puts the piece just read under the pieces before it, when it fits over the count's room.
    void place()
    {
        const auto piece = m_piece->all();
        bool fits = !m_overflowing;
        if (!m_topsSet)
            setTops();
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            for (size_t c = 0; c < kColumnCount && fits; ++c)
                fits = static_cast<size_t>(m_low[c] - m_reserved[c]) >= piece[c]->bytes.size();
            if (fits) {
                for (size_t c = 0; c < kColumnCount; ++c)
                    m_low[c] -= piece[c]->bytes.size();
            }
        }
        if (!fits) {
            // This piece and every one below it go between the count's texts and the others.
            m_overflowing = true;
            m_overflow.push_back(std::move(m_piece));
            m_piece = std::make_unique<IndexColumns>();
            return;
        }
        m_pieceMarks.push_back(m_placedMarks[0].size());
        for (size_t c = 0; c < kColumnCount; ++c) {
            std::memcpy(m_low[c], piece[c]->bytes.data(), piece[c]->bytes.size());
            for (quint64 mark : piece[c]->marks) // from the top of the memory, until the join
                m_placedMarks[c].push_back(static_cast<quint64>(m_top[c] - m_low[c]) - mark);
        }
        m_placedPeople += piece[0]->people;
    }

    // Where the second thread's texts end: as far up as all the people's texts should reach, by
    // those of the count's people so far and the piece just read, a little more, and on to the
    // next large page. The texts then meet about where they end, and the memory the two sides'
    // last large pages leave unwritten stays small.
    void setTops()
    {
        m_topsSet = true;
        // Waits until the count tells of its first read: at its second (or its end).
        while (m_countPeople.load(std::memory_order_acquire) == 0) {
            {
                const std::lock_guard<std::mutex> lock(m_mutex);
                if (m_countDone)
                    break;
            }
            std::this_thread::yield();
        }
        const auto piece = m_piece->all();
        const std::lock_guard<std::mutex> lock(m_mutex);
        const qint64 sample = m_countPeople.load() + piece[0]->people;
        if (sample == 0)
            return;
        const auto everyone = static_cast<double>(m_size / store::kRecordSize);
        for (size_t c = 0; c < kColumnCount; ++c) {
            const double each =
                static_cast<double>(m_countBytes[c] + piece[c]->bytes.size()) / static_cast<double>(sample);
            const auto want = reinterpret_cast<uintptr_t>(m_base[c])
                + static_cast<uintptr_t>(everyone * each * 1.02) + kSpare;
            char *top = reinterpret_cast<char *>((want + kLargePage - 1) / kLargePage * kLargePage);
            top = std::max(std::min(top, m_end[c]), m_reserved[c]);
            m_top[c] = m_low[c] = top;
        }
    }

    // Puts the second thread's people after the count's: the pieces that did not fit, then
    // those under the top of the memory, moved down after them (or copied, when the count's
    // texts and those pieces need more room than the gap).
    void join()
    {
        const auto ours = m_columns.all();
        for (size_t c = 0; c < kColumnCount; ++c) {
            IndexColumn &column = *ours[c];
            for (auto p = m_overflow.rbegin(); p != m_overflow.rend(); ++p)
                column.appendSpilled(*(*p)->all()[c]);
            IndexColumn placed;
            const auto size = static_cast<size_t>(m_top[c] - m_low[c]);
            placed.bytes.borrow(m_low[c], size);
            placed.bytes.setSize(size);
            // The pieces' marks in file order: the last piece placed first.
            for (size_t k = m_pieceMarks.size(); k-- > 0;) {
                const size_t end =
                    k + 1 < m_pieceMarks.size() ? m_pieceMarks[k + 1] : m_placedMarks[c].size();
                for (size_t i = m_pieceMarks[k]; i < end; ++i)
                    placed.marks.push_back(size - m_placedMarks[c][i]);
            }
            placed.people = m_placedPeople;
            column.bytes.limit(static_cast<size_t>(m_low[c] - column.bytes.data()));
            column.append(placed);
        }
    }

    IndexColumns &m_columns;
    const qint64 m_size;
    int m_fd = -1; // the second thread's descriptor of the file
    std::mutex m_mutex;
    std::condition_variable m_changed;
    // Under the lock:
    qint64 m_front = 0;                              // the end of the count's reading so far
    qint64 m_back;                                   // the start of the second thread's
    std::array<char *, kColumnCount> m_low{};        // the start of the second thread's texts
    std::array<char *, kColumnCount> m_reserved{};   // the end of the count's room
    std::array<size_t, kColumnCount> m_countBytes{}; // the count's texts before its latest read
    std::atomic<qint64> m_countPeople{0};            // and people (written locked)
    bool m_countStopped = false;                     // the count's reading has reached the second thread's
    bool m_countDone = false;                        // the count has read its part, or given up
    bool m_abandoned = false;                        // the count ended without asking for the rest
    std::atomic<bool> m_restDone{false};             // the second thread has read its pieces (set locked)
    qint64 m_restBytes = 0;
    int m_restError = 0;
    // The second thread's own until it is joined:
    std::array<char *, kColumnCount> m_base{}; // where each column's memory starts
    std::array<char *, kColumnCount> m_end{};  // and ends
    std::array<char *, kColumnCount> m_top{};  // the end of the second thread's texts
    bool m_topsSet = false;
    std::unique_ptr<IndexColumns> m_piece; // the piece being read
    bool m_overflowing = false;
    std::vector<std::unique_ptr<IndexColumns>> m_overflow; // pieces that did not fit, from the top down
    std::array<std::vector<quint64>, kColumnCount> m_placedMarks; // from the top down, as distances from it
    std::vector<size_t> m_pieceMarks; // where each placed piece's marks start in m_placedMarks
    qint64 m_placedPeople = 0;
    bool m_failed = false;
    io::Thread m_thread; // the second thread, off the count's processor at first
};

// Below this many people the count reads and builds alone: a first thread takes from a tenth
// of a millisecond to more than one to get going, about as long as the count of such a file.
constexpr qint64 kBuildAlongsideFrom = 32768;

PersonIndex::Completion::Completion(std::unique_ptr<SharedReading> build, qint64 people)
    : m_build(std::move(build)), m_people(people)
{ }

PersonIndex::Completion::~Completion() = default;

bool PersonIndex::Completion::complete(const IndexColumns &columns)
{
    return m_build->finish() && columns.names.people == m_people;
}

store::CountResult countAndIndex(store::PersonStore &store, PersonIndex &index, io::Pump *pump,
                                 bool createIfMissing, store::CountKeeping keeping)
{
    index.clear();
    const qint64 size = io::FileSystem::current().fileSize(store.fileName());
    const qint64 people = size > 0 ? size / store::kRecordSize : 0;
    bool shared = people >= kBuildAlongsideFrom;
    if (people > 0) {
        try {
            index.m_columns->startShared(people, (shared ? 2 : 1) * store::kCountPiece); // room for the reads
        } catch (const std::bad_alloc &) {
            // No room to be had for so many at once: the count builds alone, and the columns
            // ask for memory as they grow.
            index.clear();
            shared = false;
        }
    }
    std::unique_ptr<SharedReading> alongside;
    if (shared) {
        try {
            alongside = std::make_unique<SharedReading>(*index.m_columns, store.fileName(), size);
        } catch (const std::exception &) {
            // No second thread or descriptor to be had: the count builds the index itself.
        }
    }
    if (alongside) {
        const store::CountResult result = store.countRecords(pump, createIfMissing, alongside.get(), keeping);
        if (result.outcome != store::CountOutcome::Counted) {
            alongside.reset();
            index.clear();
            return result;
        }
        index.m_completion = std::make_unique<PersonIndex::Completion>(std::move(alongside), result.count);
        return result;
    }
    AppendRecords each(*index.m_columns, index.m_columns->readBuffers);
    const store::CountResult result = store.countRecords(pump, createIfMissing, &each, keeping);
    if (result.outcome != store::CountOutcome::Counted || each.failed() || index.size() != result.count)
        index.clear();
    return result;
}

} // namespace vexal::search
