// vexal-bench-op: one step of the benchmark in a process of its own, so that the process's peak
// memory is the step's. The driver (vexal-bench) starts it once per measured run.
//
//   vexal-bench-op generate SEED FILE:COUNT...   the address books (file i: the first COUNT people)
//   vexal-bench-op copy FROM TO                  puts a fresh copy of an address book in place
//   vexal-bench-op names DBZ OUT                 the plain names, one a line (for GNU sort)
//   vexal-bench-op duplicatekeys DBZ OUT         the keys the duplicate list compares, one a line
//   vexal-bench-op zipimport CSV ZIPDBZ          the postal code table
//   vexal-bench-op run OPERATION [ARG]           times one operation in the current folder
//
// `run` works on Vexal.DBZ (and ZipCode.DBZ) in the current folder, by relative name, as the
// program does, and calls the same core functions as the windows with the same arguments.
// Anything the window does before the command (the count at start-up, reading the record the
// edit dialog shows) is done before the clock starts. Every operation but the start-up runs
// twice and the second run is timed (see twice()). It prints "ns N", the operation's time in
// nanoseconds, and exits with 0; a result other than the expected one (a search that finds
// what is absent, a save that fails) exits with 1 and says why.
//
//   run startup | startupindex | indexready | keystroke | keystrokefloor | composing | composingfloor |
//       lastpage | quick | email |
//       add N | edit N | delete | sort UNSORTED | town TEXT | readonce FILE [cold] | readpage |
//       birthdays | duplicates

#include "PeopleGenerator.h"
#include "birthdays/UpcomingBirthdays.h"
#include "duplicates/DuplicatePairs.h"
#include "editing/DeletePerson.h"
#include "editing/SortRecords.h"
#include "editing/UpdatePerson.h"
#include "io/AtomicFile.h"
#include "io/FileSystem.h"
#include "io/Pump.h"
#include "io/RecordReader.h"
#include "search/PersonIndex.h"
#include "search/PersonSearch.h"
#include "search/ZipCode.h"
#include "store/PersonStore.h"
#include "text/Cp949.h"
#include "text/Hangul.h"

#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <unistd.h>
#include <utility>
#include <vector>

using namespace vexal;

namespace {

const QString kDbFile = QStringLiteral("Vexal.DBZ");
constexpr int kPageSize = 15; // the DataNum default

[[noreturn]] void fail(const QString &why)
{
    std::fprintf(stderr, "vexal-bench-op: %s\n", why.toLocal8Bit().constData());
    std::exit(1);
}

void check(const io::Status &s)
{
    if (!s)
        fail(s.message());
}

using Clock = std::chrono::steady_clock;

class Stopwatch {
public:
    Stopwatch() : m_start(Clock::now()) { }
    long long ns() const
    {
        return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - m_start).count();
    }

private:
    Clock::time_point m_start;
};

void report(long long ns, const QString &info = QString())
{
    std::printf("ns %lld\n", ns);
    if (!info.isEmpty())
        std::printf("info %s\n", info.toUtf8().constData());
    std::fflush(stdout);
}

// The pump of the main window's own loops (the count) and of the progress windows (delete,
// sort): pending events are served at most every 20 ms.
io::Pump windowPump()
{
    return io::Pump([] { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); });
}

// ---- preparing the files ---------------------------------------------------------------------

int generate(const QStringList &args)
{
    if (args.size() < 2)
        fail(QStringLiteral("generate SEED FILE:COUNT..."));
    bool ok = false;
    const quint64 seed = args.at(0).toULongLong(&ok);
    if (!ok)
        fail(QStringLiteral("bad seed %1").arg(args.at(0)));
    struct Output {
        QString path;
        qint64 count;
        std::unique_ptr<io::AtomicFile> file;
    };
    std::vector<Output> outputs;
    qint64 most = 0;
    for (qsizetype i = 1; i < args.size(); ++i) {
        const qsizetype colon = args.at(i).lastIndexOf(QLatin1Char(':'));
        const qint64 count = colon > 0 ? args.at(i).mid(colon + 1).toLongLong(&ok) : 0;
        if (colon <= 0 || !ok || count < 0)
            fail(QStringLiteral("bad output %1 (FILE:COUNT)").arg(args.at(i)));
        Output out{args.at(i).left(colon), count, std::make_unique<io::AtomicFile>(args.at(i).left(colon))};
        check(out.file->open());
        most = std::max(most, count);
        outputs.push_back(std::move(out));
    }
    const bench::PeopleGenerator people(seed);
    for (qint64 i = 0; i < most; ++i) {
        const store::PersonRecord record = people.record(i);
        for (Output &out : outputs) {
            if (i < out.count)
                check(out.file->write(reinterpret_cast<const char *>(&record), sizeof record));
        }
    }
    for (Output &out : outputs)
        check(out.file->commit());
    return 0;
}

int copyFile(const QStringList &args)
{
    if (args.size() != 2)
        fail(QStringLiteral("copy FROM TO"));
    io::AtomicFile out(args.at(1));
    check(out.open());
    io::FileSystem &fs = io::FileSystem::current();
    const int fd = fs.open(args.at(0), O_RDONLY);
    if (fd < 0)
        fail(QStringLiteral("%1: %2").arg(args.at(0), io::errorText(errno)));
    std::vector<char> buffer(1 << 20);
    for (;;) {
        const ssize_t n = fs.read(fd, buffer.data(), buffer.size());
        if (n < 0)
            fail(QStringLiteral("%1: %2").arg(args.at(0), io::errorText(errno)));
        if (n == 0)
            break;
        check(out.write(buffer.data(), n));
    }
    fs.close(fd);
    check(out.commit());
    return 0;
}

// Writes `linesOf(record)` for every record of the DBZ file ARGS[0] into the file ARGS[1].
int extractLines(const QStringList &args, const char *usage,
                 const std::function<QByteArray(const store::PersonRecord &, long long)> &linesOf)
{
    if (args.size() != 2)
        fail(QString::fromLatin1(usage));
    io::RecordReader reader(args.at(0), store::kRecordSize);
    check(reader.open());
    io::AtomicFile out(args.at(1));
    check(out.open());
    store::PersonRecord record;
    long long index = 0;
    while (const char *data = reader.next()) {
        std::memcpy(&record, data, sizeof record);
        check(out.write(linesOf(record, index++)));
    }
    check(reader.status());
    check(out.commit());
    return 0;
}

int extractNames(const QStringList &args)
{
    return extractLines(args, "names DBZ OUT", [](const store::PersonRecord &record, long long) {
        return store::plainField(record, store::Field::Name) + '\n';
    });
}

// The numbers, e-mail addresses and names the duplicate list compares, one a line, with the
// record's place: what GNU sort orders for the floor of that list.
int extractDuplicateKeys(const QStringList &args)
{
    return extractLines(args, "duplicatekeys DBZ OUT",
                        [](const store::PersonRecord &record, long long index) {
                            const QByteArray place = '\t' + QByteArray::number(index) + '\n';
                            QByteArray lines;
                            for (const QByteArray &key :
                                 {duplicates::numberKey(store::plainField(record, store::Field::Phone)),
                                  duplicates::numberKey(store::plainField(record, store::Field::HandPhone)),
                                  duplicates::emailKey(store::plainField(record, store::Field::Email)),
                                  duplicates::nameKey(store::plainField(record, store::Field::Name))}) {
                                if (!key.isEmpty())
                                    lines += key + place;
                            }
                            return lines;
                        });
}

int importZip(const QStringList &args)
{
    if (args.size() != 2)
        fail(QStringLiteral("zipimport CSV ZIPDBZ"));
    const search::ZipImportResult result = search::importZipCodeCsv(args.at(0), args.at(1), {});
    check(result.status);
    std::printf("rows %lld\n", static_cast<long long>(result.written));
    return 0;
}

// ---- the operations --------------------------------------------------------------------------

// The store as the main window holds it after start-up: counted.
store::PersonStore countedStore()
{
    store::PersonStore store(kDbFile);
    const store::CountResult counted = store.countRecords(nullptr, false);
    if (counted.outcome != store::CountOutcome::Counted)
        fail(QStringLiteral("%1 cannot be counted: %2").arg(kDbFile, counted.error));
    return store;
}

// The list's first page as ReloadList reads it.
void readFirstPage(const store::PersonStore &store)
{
    std::vector<store::PersonRecord> page;
    check(store.readRecords(0, store.recordCount() > 0 ? kPageSize : 0, &page));
}

// The refresh the add and edit dialogs ask for: count again, then the first page.
void refresh(store::PersonStore &store)
{
    io::Pump pump = windowPump();
    const store::CountResult counted = store.countRecords(&pump, false);
    if (counted.outcome != store::CountOutcome::Counted)
        fail(counted.error);
    readFirstPage(store);
}

// What the edit dialog shows for a stored record: every field as text.
store::PersonInput inputOf(const store::PersonRecord &record)
{
    store::PersonInput in;
    for (const store::FieldInfo &info : store::fieldTable()) {
        if (info.field != store::Field::Date)
            in[info.field] = store::fieldText(record, info.field);
    }
    return in;
}

// One timed operation: its time and a word about its result for the report.
struct Timed {
    long long ns = 0;
    QString info;
};

Timed startUp()
{
    // LoadList: the count (creating nothing here: the file is there) and the first page.
    const Stopwatch clock;
    store::PersonStore store(kDbFile);
    io::Pump pump = windowPump();
    const store::CountResult counted = store.countRecords(&pump, true);
    readFirstPage(store);
    const long long ns = clock.ns();
    if (counted.outcome != store::CountOutcome::Counted)
        fail(counted.error);
    return {ns, QStringLiteral("count %1").arg(store.recordCount())};
}

// The start-up with the search index built from the records the count reads: until the list
// can be shown, or until the index is ready too (its build may go on after the count).
Timed startUpWithIndex(bool untilReady)
{
    const Stopwatch clock;
    store::PersonStore store(kDbFile);
    search::PersonIndex index;
    io::Pump pump = windowPump();
    const store::CountResult counted = search::countAndIndex(store, index, &pump, true);
    readFirstPage(store);
    if (untilReady)
        index.size(); // waits for the build
    const long long ns = clock.ns();
    if (counted.outcome != store::CountOutcome::Counted)
        fail(counted.error);
    if (index.size() != store.recordCount())
        fail(QStringLiteral("index of %1 people for %2 records").arg(index.size()).arg(store.recordCount()));
    return {ns, QStringLiteral("count %1").arg(store.recordCount())};
}

// Keystrokes in the quick search box: a common surname (most names hit), a given name inside
// names, initials, a syllable with an initial, digits of a number, an e-mail start, and a name
// nobody has.
const char *const kKeystrokes[] = {"김", "민수", "ㄱㅁ", "홍ㄱ", "1234", "sky", "없는사람"};
constexpr int kKeystrokeCount = static_cast<int>(std::size(kKeystrokes));

// The index as start-up leaves it, built once per process (untimed).
const search::PersonIndex &startUpIndex()
{
    static search::PersonIndex index;
    static bool built = false;
    if (!built) {
        store::PersonStore store(kDbFile);
        if (search::countAndIndex(store, index, nullptr, false).outcome != store::CountOutcome::Counted)
            fail(QStringLiteral("%1 cannot be counted").arg(kDbFile));
        built = true;
    }
    return index;
}

QString indexInfo(const search::PersonIndex &index)
{
    return QStringLiteral("bytes %1 people %2").arg(index.bytes()).arg(index.size());
}

// One keystroke on average over the set, each a find() for the drop-down's ten.
Timed keystroke(int)
{
    const search::PersonIndex &index = startUpIndex();
    std::vector<QString> texts;
    for (const char *t : kKeystrokes)
        texts.push_back(QString::fromUtf8(t));
    size_t found = 0;
    const Stopwatch clock;
    for (const QString &text : texts)
        found += index.find(text).size();
    const long long ns = clock.ns() / kKeystrokeCount;
    if (found == 0)
        fail(QStringLiteral("the keystrokes found nobody"));
    return {ns, indexInfo(index)};
}

// Keystrokes while a syllable is still being composed: alone (호 on its way to 홍, 간 on its
// way to 가나), after committed syllables, and one that no name continues with.
const std::pair<const char *, const char *> kComposingKeystrokes[] = {
    {"", "호"}, {"", "가"}, {"", "간"}, {"김", "미"}, {"홍길", "도"}, {"없는사", "라"},
};
constexpr int kComposingKeystrokeCount = static_cast<int>(std::size(kComposingKeystrokes));

Timed composingKeystroke(int)
{
    const search::PersonIndex &index = startUpIndex();
    std::vector<std::pair<QString, QString>> texts;
    for (const auto &[committed, composing] : kComposingKeystrokes)
        texts.emplace_back(QString::fromUtf8(committed), QString::fromUtf8(composing));
    size_t found = 0;
    const Stopwatch clock;
    for (const auto &[committed, composing] : texts)
        found += index.find(committed, composing).size();
    const long long ns = clock.ns() / kComposingKeystrokeCount;
    if (found == 0)
        fail(QStringLiteral("the keystrokes found nobody"));
    return {ns, indexInfo(index)};
}

// The floor of a keystroke: memmem over one packed buffer of the index's bytes, every
// occurrence of the text's bytes (initials as the initials column holds them) counted.
Timed memmemFloor(const std::vector<QString> &texts)
{
    const search::PersonIndex &index = startUpIndex();
    static const QByteArray packed = index.packed();
    std::vector<QByteArray> needles;
    for (const QString &text : texts) {
        // What the search looks for: trailing lone consonants as initials bytes, alone, or
        // after the syllables (which alone are looked for then); else the CP949 text.
        qsizetype split = text.size();
        while (split > 0 && text.at(split - 1).unicode() >= 0x3131 && text.at(split - 1).unicode() <= 0x314E)
            --split;
        QByteArray needle = text::toCp949(text.left(split));
        if (split == 0) {
            for (QChar c : text)
                needle += static_cast<char>(8 + text::initialOf(c));
        }
        needles.push_back(needle);
    }
    long long hits = 0;
    const Stopwatch clock;
    for (const QByteArray &needle : needles) {
        const char *p = packed.constData();
        const char *end = p + packed.size();
        while (const void *hit = ::memmem(p, static_cast<size_t>(end - p), needle.constData(),
                                          static_cast<size_t>(needle.size()))) {
            ++hits;
            p = static_cast<const char *>(hit) + 1;
        }
    }
    const long long ns = clock.ns() / static_cast<long long>(texts.size());
    return {ns, QStringLiteral("%1 hits").arg(hits)};
}

Timed keystrokeFloor(int)
{
    std::vector<QString> texts;
    for (const char *t : kKeystrokes)
        texts.push_back(QString::fromUtf8(t));
    return memmemFloor(texts);
}

// The same for the composing keystrokes, each text taken as it stands.
Timed composingKeystrokeFloor(int)
{
    std::vector<QString> texts;
    for (const auto &[committed, composing] : kComposingKeystrokes)
        texts.push_back(QString::fromUtf8(committed) + QString::fromUtf8(composing));
    return memmemFloor(texts);
}

Timed lastPage(int)
{
    store::PersonStore store = countedStore();
    const int pageCount = store.recordCount() / kPageSize + 1;
    // The jump to the last page the selector offers (ShowPage).
    const Stopwatch clock;
    std::vector<store::PersonRecord> page;
    check(store.readRecords(static_cast<qint64>(pageCount - 1) * kPageSize, kPageSize, &page));
    const long long ns = clock.ns();
    return {ns, QStringLiteral("rows %1").arg(page.size())};
}

Timed add(int run)
{
    store::PersonStore store = countedStore();
    // A person from beyond the file, under a name no generated person has.
    QDateTime saved;
    store::PersonInput in = bench::PeopleGenerator(1).input(store.recordCount() + 1000000LL + run, &saved);
    in.Name = QStringLiteral("추가%1").arg(run, 5, 10, QLatin1Char('0'));
    const qint32 before = store.recordCount();
    const Stopwatch clock;
    const editing::SaveResult result = editing::saveNewPerson(store, in, saved);
    if (result.outcome == editing::SaveOutcome::Saved)
        refresh(store);
    const long long ns = clock.ns();
    if (result.outcome != editing::SaveOutcome::Saved)
        fail(QStringLiteral("add failed (%1): %2").arg(static_cast<int>(result.outcome)).arg(result.error));
    if (store.recordCount() != before + 1)
        fail(QStringLiteral("add: %1 records afterwards, %2 expected")
                 .arg(store.recordCount())
                 .arg(before + 1));
    return {ns, {}};
}

Timed edit(int run)
{
    store::PersonStore store = countedStore();
    const qint64 index = store.recordCount() / 2; // a row in the middle of the file
    store::PersonRecord record;
    check(store.readRecord(index, &record)); // the edit dialog opens with the record
    store::PersonInput in = inputOf(record);
    in.Phone =
        QStringLiteral("02-%1-%2").arg(500 + run % 400).arg(1000 + run % 9000, 4, 10, QLatin1Char('0'));
    const qint32 before = store.recordCount();
    const Stopwatch clock;
    const editing::SaveResult result =
        editing::updatePerson(store, index, record, in, QDateTime(QDate(2004, 5, 6), QTime(7, 8, 9)));
    if (result.outcome == editing::SaveOutcome::Saved)
        refresh(store);
    const long long ns = clock.ns();
    if (result.outcome != editing::SaveOutcome::Saved)
        fail(QStringLiteral("edit failed (%1): %2").arg(static_cast<int>(result.outcome)).arg(result.error));
    if (store.recordCount() != before)
        fail(QStringLiteral("edit: %1 records afterwards, %2 expected").arg(store.recordCount()).arg(before));
    return {ns, {}};
}

Timed remove(int)
{
    store::PersonStore store = countedStore();
    const qint64 index = store.recordCount() / 2;
    const qint32 before = store.recordCount();
    store::PersonRecord chosen;
    check(store.readRecord(index, &chosen)); // read with the selection
    io::Pump pump = windowPump();
    const Stopwatch clock;
    const editing::DeleteResult result = editing::deletePerson(store, index, chosen, &pump);
    if (result.outcome == editing::DeleteOutcome::Deleted)
        readFirstPage(store); // ReloadList: no count
    const long long ns = clock.ns();
    if (result.outcome != editing::DeleteOutcome::Deleted)
        fail(
            QStringLiteral("delete failed (%1): %2").arg(static_cast<int>(result.outcome)).arg(result.error));
    if (store.recordCount() != before - 1)
        fail(QStringLiteral("delete: %1 records afterwards").arg(store.recordCount()));
    return {ns, {}};
}

Timed sortByName(int)
{
    store::PersonStore store = countedStore();
    io::Pump pump = windowPump();
    const Stopwatch clock;
    const editing::SortResult result = editing::sortRecords(store, 0, store.recordCount() - 1, &pump);
    if (result.outcome == editing::SortOutcome::Sorted)
        readFirstPage(store);
    const long long ns = clock.ns();
    if (result.outcome != editing::SortOutcome::Sorted)
        fail(QStringLiteral("sort failed (%1): %2").arg(static_cast<int>(result.outcome)).arg(result.error));
    if (!result.rewritten)
        fail(QStringLiteral("sort: the file was in order already"));
    return {ns, {}};
}

Timed quickSearch(int)
{
    const store::PersonStore store = countedStore();
    const Stopwatch clock;
    const search::QuickSearchResult result = search::quickSearch(store, bench::PeopleGenerator::absentName());
    const long long ns = clock.ns();
    if (result.outcome != search::SearchOutcome::NotFound)
        fail(QStringLiteral("quick search: outcome %1, not found expected")
                 .arg(static_cast<int>(result.outcome)));
    return {ns, {}};
}

Timed findEmail(int)
{
    const store::PersonStore store = countedStore();
    // The e-mail address of the last person who has one: the scan reads (nearly) the whole file.
    qint64 index = store.recordCount() - 1;
    QString email;
    for (; index >= 0; --index) {
        store::PersonRecord record;
        check(store.readRecord(index, &record));
        email = store::fieldText(record, store::Field::Email);
        if (email != QStringLiteral("[없음]"))
            break;
    }
    if (index < 0)
        fail(QStringLiteral("no e-mail address in the file"));
    const int position = 2; // "Email" in the find dialog's list
    const Stopwatch clock;
    const search::SearchResult result = search::findPerson(store, position, email);
    const long long ns = clock.ns();
    if (result.outcome != search::SearchOutcome::Found || result.index != index)
        fail(QStringLiteral("find by e-mail: outcome %1 at %2, a hit at %3 expected")
                 .arg(static_cast<int>(result.outcome))
                 .arg(result.index)
                 .arg(index));
    return {ns, QStringLiteral("hit at %1").arg(result.index)};
}

Timed townSearch(const QString &town)
{
    // The lookup dialog's search with an empty postal code box and a town text.
    const Stopwatch clock;
    search::ZipCodeTable table;
    check(table.open());
    const search::ZipQuery query(QStringLiteral("   -   "), town);
    io::Pump pump([] { QCoreApplication::processEvents(); });
    // The dialog makes a row of the list of every match.
    QList<search::ZipRow> listed;
    const search::ZipScanEnd end = table.scan(
        query, [&listed](const search::ZipCodeRecord &record) { listed << search::zipRowFrom(record); },
        pump);
    table.close();
    const long long ns = clock.ns();
    if (end != search::ZipScanEnd::EndOfFile)
        fail(QStringLiteral("town search did not read the whole table"));
    if (listed.isEmpty())
        fail(QStringLiteral("town search found nothing"));
    return {ns, QStringLiteral("%1 of %2 rows").arg(listed.size()).arg(table.recordsRead())};
}

// ---- floors measured in the process ---------------------------------------------------------

// Reading a file once from end to end, as cat does (128 KiB at a time): the floor of every scan.
class ReadOnce {
public:
    explicit ReadOnce(const QString &path) : m_path(path) { }
    Timed operator()(int)
    {
        const Stopwatch clock;
        if (!m_buffer)
            m_buffer.reset(new char[kPiece]); // not cleared: the reads touch it first
        io::FileSystem &fs = io::FileSystem::current();
        const int fd = fs.open(m_path, O_RDONLY);
        if (fd < 0)
            fail(QStringLiteral("%1: %2").arg(m_path, io::errorText(errno)));
        long long total = 0;
        for (;;) {
            const ssize_t n = fs.read(fd, m_buffer.get(), kPiece);
            if (n < 0)
                fail(QStringLiteral("%1: %2").arg(m_path, io::errorText(errno)));
            if (n == 0)
                break;
            total += n;
        }
        fs.close(fd);
        const long long ns = clock.ns();
        return {ns, QStringLiteral("%1 bytes").arg(total)};
    }

private:
    static constexpr size_t kPiece = 128 << 10;
    QString m_path;
    std::unique_ptr<char[]> m_buffer;
};

// Reading the bytes of the last page with one positioned read: the floor of a page change.
Timed readPage(int)
{
    const store::PersonStore store = countedStore();
    const int pageCount = store.recordCount() / kPageSize + 1;
    const qint64 first = static_cast<qint64>(pageCount - 1) * kPageSize;
    const qint64 rows = std::min<qint64>(kPageSize, store.recordCount() - first);
    std::vector<char> buffer(static_cast<size_t>(kPageSize) * store::kRecordSize);
    const Stopwatch clock;
    const int fd = ::open(kDbFile.toLocal8Bit().constData(), O_RDONLY);
    if (fd < 0)
        fail(QStringLiteral("%1: %2").arg(kDbFile, io::errorText(errno)));
    const ssize_t n = ::pread(fd, buffer.data(), static_cast<size_t>(rows) * store::kRecordSize,
                              static_cast<off_t>(first) * store::kRecordSize);
    ::close(fd);
    const long long ns = clock.ns();
    if (n < 0)
        fail(io::errorText(errno));
    return {ns, {}};
}

// "다가오는 생일": the next 30 days from a fixed day, as the window lists them.
Timed comingBirthdays(int)
{
    const Stopwatch clock;
    const birthdays::BirthdayList list = birthdays::upcomingBirthdays(kDbFile, QDate(2026, 2, 10), 30);
    const long long ns = clock.ns();
    check(list.status);
    if (list.people.empty())
        fail(QStringLiteral("no birthday in the next 30 days"));
    return {ns, QStringLiteral("%1 listed, %2 left out").arg(list.people.size()).arg(list.leftOut)};
}

// "중복 찾기": every likely pair.
Timed likelyDuplicates(int)
{
    const Stopwatch clock;
    const duplicates::DuplicateList list = duplicates::findDuplicates(kDbFile);
    const long long ns = clock.ns();
    check(list.status);
    return {ns, QStringLiteral("%1 pairs").arg(list.pairs.size())};
}

// ---- running one ----------------------------------------------------------------------------

// Runs `operation` twice and reports the second run. The first run leaves the process as a
// program is left that has run the command before: its read blocks and writer buffers in
// memory (fresh memory costs a page fault for every 4 KiB here), the CP949 converter loaded.
// `between` (when given) puts the file back in between.
int twice(const std::function<Timed(int)> &operation, int run, const std::function<void()> &between = {})
{
    operation(2 * run);
    if (between)
        between();
    const Timed timed = operation(2 * run + 1);
    report(timed.ns, timed.info);
    return 0;
}

int run(const QStringList &args)
{
    if (args.isEmpty())
        fail(QStringLiteral("run OPERATION [ARG]"));
    const QString op = args.at(0);
    const QString arg = args.value(1);
    const int number = arg.toInt();
    // By the time of any command the program has shown the list: the converter is loaded.
    text::fromCp949(text::toCp949(QStringLiteral("가")));

    if (op == QLatin1String("startup")) {
        // Timed as the program starts: in a fresh process, once.
        const Timed timed = startUp();
        report(timed.ns, timed.info);
        return 0;
    }
    if (op == QLatin1String("startupindex") || op == QLatin1String("indexready")) {
        const Timed timed = startUpWithIndex(op == QLatin1String("indexready"));
        report(timed.ns, timed.info);
        return 0;
    }
    if (op == QLatin1String("keystroke"))
        return twice(keystroke, number);
    if (op == QLatin1String("keystrokefloor"))
        return twice(keystrokeFloor, number);
    if (op == QLatin1String("composing"))
        return twice(composingKeystroke, number);
    if (op == QLatin1String("composingfloor"))
        return twice(composingKeystrokeFloor, number);
    if (op == QLatin1String("lastpage"))
        return twice(lastPage, number);
    if (op == QLatin1String("add"))
        return twice(add, number);
    if (op == QLatin1String("edit"))
        return twice(edit, number);
    if (op == QLatin1String("delete"))
        return twice(remove, number);
    if (op == QLatin1String("sort")) {
        // ARG: the unsorted file to put back between the two runs.
        return twice(sortByName, 0, [arg] { copyFile({arg, kDbFile}); });
    }
    if (op == QLatin1String("quick"))
        return twice(quickSearch, number);
    if (op == QLatin1String("email"))
        return twice(findEmail, number);
    if (op == QLatin1String("town"))
        return twice([arg](int) { return townSearch(arg); }, 0);
    if (op == QLatin1String("readonce")) {
        ReadOnce reader(arg);
        if (args.value(2) == QLatin1String("cold")) {
            const Timed timed = reader(0);
            report(timed.ns, timed.info);
            return 0;
        }
        return twice([&reader](int n) { return reader(n); }, 0);
    }
    if (op == QLatin1String("readpage"))
        return twice(readPage, 0);
    if (op == QLatin1String("birthdays"))
        return twice(comingBirthdays, 0);
    if (op == QLatin1String("duplicates"))
        return twice(likelyDuplicates, 0);
    fail(QStringLiteral("unknown operation %1").arg(op));
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    if (args.isEmpty()) {
        std::fprintf(stderr, "usage: vexal-bench-op generate|copy|names|duplicatekeys|zipimport|run ...\n");
        return 2;
    }
    const QString command = args.takeFirst();
    if (command == QLatin1String("generate"))
        return generate(args);
    if (command == QLatin1String("copy"))
        return copyFile(args);
    if (command == QLatin1String("duplicatekeys"))
        return extractDuplicateKeys(args);
    if (command == QLatin1String("names"))
        return extractNames(args);
    if (command == QLatin1String("zipimport"))
        return importZip(args);
    if (command == QLatin1String("run"))
        return run(args);
    fail(QStringLiteral("unknown command %1").arg(command));
}
