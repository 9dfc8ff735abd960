#include "birthdays/UpcomingBirthdays.h"

#include "io/RecordReader.h"
#include "io/Thread.h"
#include "text/Cp949.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <limits>
#include <memory>
#include <mutex>
#include <new>

namespace vexal::birthdays {
namespace {

// The most records a scan looks at between pumps, and the pieces the list's two threads take.
constexpr int kScanBlock = 1024;
constexpr int kFetchAhead = 8;
// The list's reads, about 100 KiB: the records are still in the processor's cache when looked
// at, and the second thread's come from memory the caller has used before.
constexpr int kListBlock = 128;
// A book of fewer people is read by one thread: starting a second costs more than it saves.
constexpr qint64 kSharedFrom = 32 * kScanBlock;

using TakeBirthday = std::function<void(qint64, const store::PersonRecord &, const Birthday &)>;

// Reads the records of the open `reader` from where it stands up to record `end` (or the end of
// the file), as forEachBirthday does.
template <typename Take, typename Leave>
io::Status readBirthdays(io::RecordReader &reader, qint64 end, const Take &take, const Leave &left,
                         io::Pump *pump)
{
    qint64 index = reader.position();
    qint64 count = 0;
    while (index < end) {
        const char *data = reader.nextRecords(std::min<qint64>(kScanBlock, end - index), &count);
        if (!data)
            break;
        for (qint64 i = 0; i < count; ++i, ++index) {
            // The birthday of a record a few ahead is fetched from memory meanwhile.
            if (i + kFetchAhead < count)
                __builtin_prefetch(data + (i + kFetchAhead) * store::kRecordSize
                                   + offsetof(store::PersonRecord, Birth));
            // A record is nothing but bytes (alignment 1): read where it lies.
            const auto &record =
                *reinterpret_cast<const store::PersonRecord *>(data + i * store::kRecordSize);
            Birthday birthday;
            if (readBirthday(record, &birthday) == BirthdayKind::Valid)
                take(index, record, birthday);
            else
                left();
        }
        if (pump)
            (*pump)();
    }
    return reader.status();
}

// The coming birthdays of one stretch of the book, one list a day, each in file order.
class BirthdayCollector {
public:
    BirthdayCollector(const QDate &today, int span, const int (&daysUntil)[13][32])
        : m_today(today), m_last(today.addDays(span)), m_daysUntil(daysUntil),
          m_byDay(static_cast<size_t>(span) + 1)
    { }

    void take(qint64 index, const store::PersonRecord &record, const Birthday &birthday)
    {
        QDate date;
        if (birthday.isLunar()) {
            date = nextBirthday(birthday, m_today, m_lunar);
        } else if (const int d = m_daysUntil[birthday.month][birthday.day]; d >= 0) {
            date = m_today.addDays(d);
        }
        if (!date.isValid() || date > m_last)
            return;
        UpcomingBirthday person;
        person.index = index;
        person.name = store::fieldText(record, store::Field::Name);
        person.birthday = birthday;
        person.date = date;
        person.daysLeft = static_cast<int>(m_today.daysTo(date));
        person.age = ageOn(birthday, date, m_lunar);
        m_byDay[static_cast<size_t>(person.daysLeft)].push_back(std::move(person));
    }
    void leave() { ++m_leftOut; }

    io::Status read(io::RecordReader &reader, qint64 end, io::Pump *pump)
    {
        return readBirthdays(
            reader, end,
            [this](qint64 index, const store::PersonRecord &record, const Birthday &birthday) {
                take(index, record, birthday);
            },
            [this] { leave(); }, pump);
    }

    qint64 leftOut() const { return m_leftOut; }
    size_t days() const { return m_byDay.size(); }
    std::vector<UpcomingBirthday> &day(size_t d) { return m_byDay[d]; }

private:
    QDate m_today;
    QDate m_last;
    const int (&m_daysUntil)[13][32];
    LunarCalendar m_lunar;
    std::vector<std::vector<UpcomingBirthday>> m_byDay;
    qint64 m_leftOut = 0;
};

// The reading of a large book shared with a second thread, which meet where they meet: the
// caller reads pieces from the front, the second thread from the back, each taking under a lock
// the piece next to its last while one is left. The second thread reads only once the system
// gives it a processor: a book read before that is read by the caller alone.
class SharedReading {
public:
    SharedReading(const QString &path, qint64 people, const QDate &today, int span,
                  const int (&daysUntil)[13][32])
        : m_reader(path, store::kRecordSize, kListBlock), m_people(people),
          m_nextBack((people + kScanBlock - 1) / kScanBlock), m_collector(today, span, daysUntil)
    { }

    static void run(void *reading) { static_cast<SharedReading *>(reading)->readBack(); }

    // Where the caller's next piece ends, or -1 when none is left.
    qint64 claimFront()
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        if (m_nextFront >= m_nextBack)
            return -1;
        return std::min(m_people, ++m_nextFront * kScanBlock);
    }
    // Waits for the second thread (its pieces in its collector, each day's people in file order);
    // what it could not read.
    io::Status finish(io::Thread &thread)
    {
        thread.join();
        if (m_outOfMemory)
            throw std::bad_alloc();
        for (size_t d = 0; d < m_collector.days(); ++d) {
            std::vector<UpcomingBirthday> &people = m_collector.day(d);
            std::sort(people.begin(), people.end(),
                      [](const UpcomingBirthday &a, const UpcomingBirthday &b) { return a.index < b.index; });
        }
        return m_status;
    }
    BirthdayCollector &collector() { return m_collector; }

private:
    qint64 claimBack()
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        if (m_nextBack <= m_nextFront)
            return -1;
        return --m_nextBack;
    }
    void readBack()
    {
        try {
            m_status = m_reader.open();
            for (qint64 piece = 0; m_status && (piece = claimBack()) >= 0;) {
                if ((m_status = m_reader.seekRecord(piece * kScanBlock)))
                    m_status =
                        m_collector.read(m_reader, std::min(m_people, (piece + 1) * kScanBlock), nullptr);
            }
        } catch (const std::bad_alloc &) {
            m_outOfMemory = true;
        }
        m_reader.close();
    }

    io::RecordReader m_reader; // made on the caller's thread, with memory it has used before
    qint64 m_people;
    std::mutex m_mutex;
    qint64 m_nextFront = 0; // the pieces before this one are the caller's
    qint64 m_nextBack;      // those from this one on the second thread's
    BirthdayCollector m_collector;
    io::Status m_status = io::Status::success();
    bool m_outOfMemory = false;
};

} // namespace

io::Status forEachBirthday(const QString &dbzPath, const TakeBirthday &take,
                           const std::function<void()> &left, io::Pump *pump)
{
    io::RecordReader reader(dbzPath, store::kRecordSize, kScanBlock);
    if (io::Status s = reader.open(); !s)
        return s;
    return readBirthdays(
        reader, std::numeric_limits<qint64>::max(), take,
        [&left] {
            if (left)
                left();
        },
        pump);
}

BirthdayList upcomingBirthdays(const QString &dbzPath, const QDate &today, int days, io::Pump *pump)
{
    BirthdayList list;
    const int span = std::clamp(days, 0, kMostBirthdayDays);
    // The days left until each solar month and day in the window, the first time it comes
    // (-1: not in it); 29 February comes on 28 February in common years, as nextBirthday says.
    int daysUntil[13][32];
    std::fill(&daysUntil[0][0], &daysUntil[0][0] + 13 * 32, -1);
    for (int d = 0; d <= span; ++d) {
        const QDate date = today.addDays(d);
        int &slot = daysUntil[date.month()][date.day()];
        if (slot < 0)
            slot = d;
        if (date.month() == 2 && date.day() == 28 && !QDate::isLeapYear(date.year()) && daysUntil[2][29] < 0)
            daysUntil[2][29] = d;
    }
    io::RecordReader reader(dbzPath, store::kRecordSize, kListBlock);
    if (list.status = reader.open(); !list.status)
        return list;
    // A large book is read by two threads at once; when no second thread can be had, the
    // caller reads it all.
    const qint64 people = reader.identity().size / store::kRecordSize;
    std::unique_ptr<SharedReading> shared;
    io::Thread thread;
    if (people >= kSharedFrom) {
        shared = std::make_unique<SharedReading>(dbzPath, people, today, span, daysUntil);
        if (thread.startElsewhere(&SharedReading::run, shared.get()) != 0)
            shared.reset();
    }
    BirthdayCollector front(today, span, daysUntil);
    if (!shared) {
        list.status = front.read(reader, std::numeric_limits<qint64>::max(), pump);
    } else {
        for (qint64 end = 0; list.status && (end = shared->claimFront()) >= 0;)
            list.status = front.read(reader, end, pump);
        // Every piece is taken now: the second thread is reading its last, if any.
        if (const io::Status back = shared->finish(thread); list.status)
            list.status = back;
    }
    if (!list.status)
        return list;
    BirthdayCollector *const back = shared ? &shared->collector() : nullptr;
    list.leftOut = front.leftOut() + (back ? back->leftOut() : 0);
    size_t total = 0;
    for (size_t d = 0; d < front.days(); ++d)
        total += front.day(d).size() + (back ? back->day(d).size() : 0);
    list.people.reserve(total);
    for (size_t d = 0; d < front.days(); ++d) {
        std::move(front.day(d).begin(), front.day(d).end(), std::back_inserter(list.people));
        if (back)
            std::move(back->day(d).begin(), back->day(d).end(), std::back_inserter(list.people));
    }
    return list;
}

QString leftOutText(qint64 leftOut)
{
    if (leftOut <= 0)
        return QString();
    return QStringLiteral("생일이 비었거나 없는 날짜인 %1명은 목록에 없습니다.").arg(leftOut);
}

QString soonBirthdaysText(const BirthdayList &list)
{
    QStringList today;
    QStringList tomorrow;
    for (const UpcomingBirthday &p : list.people) {
        if (p.daysLeft == 0)
            today << QStringLiteral("%1 님").arg(p.name);
        else if (p.daysLeft == 1)
            tomorrow << QStringLiteral("%1 님").arg(p.name);
    }
    QStringList sentences;
    if (!today.isEmpty())
        sentences << QStringLiteral("오늘은 %1의 생일입니다.").arg(today.join(QStringLiteral(", ")));
    if (!tomorrow.isEmpty())
        sentences << QStringLiteral("내일은 %1의 생일입니다.").arg(tomorrow.join(QStringLiteral(", ")));
    return sentences.join(QLatin1Char(' '));
}

QString daysLeftText(int daysLeft)
{
    if (daysLeft == 0)
        return QStringLiteral("오늘");
    if (daysLeft == 1)
        return QStringLiteral("내일");
    return QStringLiteral("%1일 후").arg(daysLeft);
}

} // namespace vexal::birthdays
