// vexal-bench: times the address book's operations on generated files of 10,000, 100,000 and
// 1,000,000 people against the physical floor of each, and prints one table.
//
// Every measured run is a process of its own (vexal-bench-op for the operations, cp, sync and
// GNU sort for the floors), so that its peak memory (ru_maxrss from wait4) is its own. This
// driver keeps no Qt and no data, so that what a child inherits from it is small.
//
//   vexal-bench [--sizes 10000,100000,1000000] [--runs 7] [--seed 2000] [--dir /tmp/vexal-bench]
//               [--zip CSV] [--op PATH]
//
// The table (Markdown) goes to standard output, progress to standard error.

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/types.h>
#include <sys/wait.h>

namespace {

using Clock = std::chrono::steady_clock;

constexpr long long kRecordSize = 792;
// Bumped whenever the generator changes what it writes: files made by another version are
// made again.
constexpr const char *kGeneratorVersion = "g1";

[[noreturn]] void die(const std::string &why)
{
    std::fprintf(stderr, "vexal-bench: %s\n", why.c_str());
    std::exit(1);
}

void progress(const std::string &text)
{
    std::fprintf(stderr, "%s\n", text.c_str());
    std::fflush(stderr);
}

// ---- running a child -------------------------------------------------------------------------

struct ChildRun {
    long long wallNs = 0;      // from before fork to after wait
    long long maxRssKb = 0;    // the child's peak resident set
    std::string out;           // its standard output
    long long reportedNs = -1; // "ns N" from vexal-bench-op
};

ChildRun runChild(const std::vector<std::string> &argv, const std::string &folder,
                  const std::vector<std::string> &env = {})
{
    int pipeFds[2];
    if (::pipe(pipeFds) != 0)
        die(std::string("pipe: ") + std::strerror(errno));
    std::vector<char *> args;
    for (const std::string &a : argv)
        args.push_back(const_cast<char *>(a.c_str()));
    args.push_back(nullptr);

    ChildRun run;
    const Clock::time_point start = Clock::now();
    const pid_t pid = ::fork();
    if (pid < 0)
        die(std::string("fork: ") + std::strerror(errno));
    if (pid == 0) {
        ::close(pipeFds[0]);
        ::dup2(pipeFds[1], STDOUT_FILENO);
        ::close(pipeFds[1]);
        if (!folder.empty() && ::chdir(folder.c_str()) != 0)
            _exit(126);
        for (const std::string &e : env)
            ::putenv(const_cast<char *>(e.c_str()));
        ::execvp(args[0], args.data());
        _exit(127);
    }
    ::close(pipeFds[1]);
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(pipeFds[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        run.out.append(buffer, static_cast<size_t>(n));
    }
    ::close(pipeFds[0]);
    int status = 0;
    struct rusage usage { };
    while (::wait4(pid, &status, 0, &usage) < 0) {
        if (errno != EINTR)
            die(std::string("wait4: ") + std::strerror(errno));
    }
    run.wallNs = std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - start).count();
    run.maxRssKb = usage.ru_maxrss;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::string command;
        for (const std::string &a : argv)
            command += (command.empty() ? "" : " ") + a;
        die("failed: " + command + (folder.empty() ? "" : " (in " + folder + ")"));
    }
    std::istringstream lines(run.out);
    std::string word;
    while (lines >> word) {
        if (word == "ns")
            lines >> run.reportedNs;
    }
    return run;
}

long long median(std::vector<long long> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// ---- files -----------------------------------------------------------------------------------

bool fileHasSize(const std::string &path, long long size)
{
    struct stat st { };
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size == size;
}

bool exists(const std::string &path)
{
    struct stat st { };
    return ::stat(path.c_str(), &st) == 0;
}

void makeFolder(const std::string &path)
{
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
        die("mkdir " + path + ": " + std::strerror(errno));
}

void syncFolder(const std::string &folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0 || ::fsync(fd) != 0)
        die("fsync " + folder + ": " + std::strerror(errno));
    ::close(fd);
}

long long freeBytes(const std::string &folder)
{
    struct statvfs vfs { };
    if (::statvfs(folder.c_str(), &vfs) != 0)
        die("statvfs " + folder + ": " + std::strerror(errno));
    return static_cast<long long>(vfs.f_bavail) * static_cast<long long>(vfs.f_frsize);
}

std::string readSmallFile(const std::string &path)
{
    std::string text;
    if (FILE *f = std::fopen(path.c_str(), "r")) {
        char buffer[512];
        const size_t n = std::fread(buffer, 1, sizeof buffer - 1, f);
        text.assign(buffer, n);
        std::fclose(f);
    }
    while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
        text.pop_back();
    return text;
}

// ---- the table -------------------------------------------------------------------------------

enum class Target { Ratio15, Ratio2, Ratio12, Under5ms, Keystroke, None };

struct Row {
    std::string operation;
    std::string size;
    long long medianNs = 0;
    long long floorNs = 0;
    std::string floorName;
    Target target = Target::Ratio15;
    long long peakKb = 0;
    long long floorPeakKb = 0;
    double bytesPerPerson = 0; // the search index's, when the row measures it
};

std::string formatMs(long long ns)
{
    char text[32];
    const double ms = static_cast<double>(ns) / 1e6;
    if (ms >= 100)
        std::snprintf(text, sizeof text, "%.0f ms", ms);
    else if (ms >= 10)
        std::snprintf(text, sizeof text, "%.1f ms", ms);
    else if (ms >= 1)
        std::snprintf(text, sizeof text, "%.2f ms", ms);
    else
        std::snprintf(text, sizeof text, "%.3f ms", ms);
    return text;
}

std::string formatMb(long long kb)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.1f MB", static_cast<double>(kb) / 1024.0);
    return text;
}

std::string withSeparators(long long n)
{
    std::string digits = std::to_string(n);
    for (int i = static_cast<int>(digits.size()) - 3; i > 0; i -= 3)
        digits.insert(static_cast<size_t>(i), ",");
    return digits;
}

double ratioOf(const Row &row)
{
    return row.floorNs > 0 ? static_cast<double>(row.medianNs) / static_cast<double>(row.floorNs) : 0.0;
}

// Empty when the row meets its targets, else what it misses.
std::string missed(const Row &row)
{
    std::string what;
    const double ratio = ratioOf(row);
    switch (row.target) {
    case Target::Ratio15:
        if (ratio > 1.5)
            what = "ratio above 1.5";
        break;
    case Target::Ratio2:
        if (ratio > 2.0)
            what = "ratio above 2";
        break;
    case Target::Ratio12:
        if (ratio > 1.2)
            what = "ratio above 1.2";
        break;
    case Target::Under5ms:
        if (row.medianNs >= 5'000'000)
            what = "5 ms or more";
        break;
    case Target::Keystroke:
        if (ratio > 1.5)
            what = "ratio above 1.5";
        if (row.medianNs > 16'000'000)
            what += std::string(what.empty() ? "" : ", ") + "above 16 ms";
        if (row.bytesPerPerson > 64)
            what += std::string(what.empty() ? "" : ", ") + "index above 64 bytes a person";
        break;
    case Target::None:
        break;
    }
    if (row.peakKb >= 64 * 1024) // the limit is set for a million people; smaller files must keep it
        what += std::string(what.empty() ? "" : ", ") + "64 MB or more";
    return what;
}

std::string targetText(Target target)
{
    switch (target) {
    case Target::Ratio15:
        return "≤ 1.5 × floor";
    case Target::Ratio2:
        return "≤ 2 × floor";
    case Target::Ratio12:
        return "≤ 1.2 × floor";
    case Target::Under5ms:
        return "< 5 ms";
    case Target::Keystroke:
        return "≤ 16 ms, ≤ 1.5 × floor, ≤ 64 B a person";
    case Target::None:
        return "shown only";
    }
    return {};
}

void printTable(const std::vector<Row> &rows)
{
    std::printf("| operation | people | median | floor | floor is | ratio | target | peak memory | floor's "
                "peak | |\n");
    std::printf("|---|---:|---:|---:|---|---:|---|---:|---:|---|\n");
    for (const Row &row : rows) {
        const std::string miss = missed(row);
        char ratio[32];
        std::snprintf(ratio, sizeof ratio, "%.2f", ratioOf(row));
        std::printf("| %s | %s | %s | %s | %s | %s | %s | %s | %s | %s |\n", row.operation.c_str(),
                    row.size.c_str(), formatMs(row.medianNs).c_str(), formatMs(row.floorNs).c_str(),
                    row.floorName.c_str(), ratio, targetText(row.target).c_str(),
                    formatMb(row.peakKb).c_str(), formatMb(row.floorPeakKb).c_str(),
                    row.target == Target::None && miss.empty() ? ""
                        : miss.empty()                         ? "met"
                                                               : ("**MISSED: " + miss + "**").c_str());
    }
    std::fflush(stdout);
}

// ---- the benchmark ---------------------------------------------------------------------------

struct Options {
    std::vector<long long> sizes{10'000, 100'000, 1'000'000};
    int runs = 7;
    unsigned long long seed = 2000;
    std::string dir = "/tmp/vexal-bench";
    std::string zipCsv;
    std::string opBinary;
    bool indexOnly = false; // only the start-up and the search index rows
    bool listsOnly = false; // only the birthday and duplicate list rows
};

class Bench {
public:
    explicit Bench(const Options &options) : m_o(options) { }

    void prepare();
    void measureSize(long long people);
    void measureTownSearch();
    const std::vector<Row> &rows() const { return m_rows; }
    long long spawnNs() const { return m_spawnNs; }
    const std::string &zipNote() const { return m_zipNote; }

private:
    std::string pristine(long long people) const
    {
        return m_o.dir + "/people-" + std::to_string(people) + "-seed" + std::to_string(m_o.seed) + "-"
            + kGeneratorVersion + ".dbz";
    }
    std::string workFolder(long long people) const { return m_o.dir + "/work-" + std::to_string(people); }

    ChildRun op(const std::vector<std::string> &args, const std::string &folder)
    {
        std::vector<std::string> argv{m_o.opBinary};
        argv.insert(argv.end(), args.begin(), args.end());
        return runChild(argv, folder);
    }
    // A tool of the floor: its time without what starting any process costs.
    ChildRun tool(const std::vector<std::string> &argv, const std::string &folder,
                  const std::vector<std::string> &env = {})
    {
        ChildRun run = runChild(argv, folder, env);
        run.wallNs = std::max(0LL, run.wallNs - m_spawnNs);
        return run;
    }
    void restore(long long people) { op({"copy", pristine(people), workFolder(people) + "/Vexal.DBZ"}, {}); }

    struct Sample {
        long long ns;
        long long peakKb;
    };
    // One untimed run of each, then `runs` timed ones, the operation and its floor taking turns
    // so that both see the same state of the machine and of the page cache.
    void measure(Row row, const std::function<Sample(int run)> &operation,
                 const std::function<Sample()> &floor, const std::function<void()> &before = {});

    Sample rewriteFloor(const std::string &folder);
    // A floor that is one run of the operation program in `folder`: its reported time and peak.
    std::function<Sample()> opFloor(std::vector<std::string> args, const std::string &folder)
    {
        return [this, args = std::move(args), folder]() {
            const ChildRun r = op(args, folder);
            return Sample{r.reportedNs, r.maxRssKb};
        };
    }
    // An operation timed by the operation program in `folder` (run NAME RUN): its reported time
    // and peak.
    std::function<Sample(int run)> opRun(const std::string &name, const std::string &folder)
    {
        return [this, name, folder](int run) {
            const ChildRun r = op({"run", name, std::to_string(run)}, folder);
            return Sample{r.reportedNs, r.maxRssKb};
        };
    }
    void forget(const std::string &folder, const std::string &names, const std::string &sorted);
    // The list of coming birthdays and the list of likely duplicates.
    void measureLists(const std::string &folder, Row row, const std::function<Sample()> &readFloor);

    Options m_o;
    std::vector<Row> m_rows;
    long long m_spawnNs = 0;
    std::string m_zipNote;
    int m_addRun = 0;
};

void Bench::prepare()
{
    makeFolder(m_o.dir);
    // Room: the generated files, and per size at most four of the largest at once (the working
    // copy, the rewrite's new file, the floor's copy and the floor's target).
    long long needed = 0;
    const long long largest = *std::max_element(m_o.sizes.begin(), m_o.sizes.end());
    for (long long n : m_o.sizes) {
        if (!fileHasSize(pristine(n), n * kRecordSize))
            needed += n * kRecordSize;
    }
    needed += 4 * largest * kRecordSize + (256LL << 20);
    const long long free = freeBytes(m_o.dir);
    if (free < needed)
        die("not enough free space in " + m_o.dir + ": " + std::to_string(needed >> 20) + " MB needed, "
            + std::to_string(free >> 20) + " MB free (use --dir, or --sizes to leave out the million)");

    std::vector<std::string> generate{"generate", std::to_string(m_o.seed)};
    for (long long n : m_o.sizes) {
        if (!fileHasSize(pristine(n), n * kRecordSize))
            generate.push_back(pristine(n) + ":" + std::to_string(n));
    }
    if (generate.size() > 2) {
        progress("generating the address books (seed " + std::to_string(m_o.seed) + ") ...");
        const ChildRun g = op(generate, {});
        progress("  done in " + formatMs(g.wallNs));
    } else {
        progress("the address books of an earlier run are reused (same seed, same generator)");
    }

    // What starting a process costs, taken off every tool's time.
    std::vector<long long> spawns;
    for (int i = 0; i < 21; ++i)
        spawns.push_back(runChild({"true"}, {}).wallNs);
    m_spawnNs = median(spawns);
}

void Bench::measure(Row row, const std::function<Sample(int)> &operation,
                    const std::function<Sample()> &floor, const std::function<void()> &before)
{
    progress("  " + row.operation + " ...");
    std::vector<long long> times, floors;
    long long peak = 0, floorPeak = 0;
    // Reads take milliseconds and their times jump between two levels on a shared machine:
    // they get three times the runs, so that the median stands on enough of them.
    const int runs = row.floorName.rfind("read", 0) == 0 || row.floorName.rfind("one pread", 0) == 0
        ? 3 * m_o.runs
        : m_o.runs;
    for (int run = 0; run <= runs; ++run) {
        if (before)
            before();
        const Sample a = operation(run);
        const Sample b = floor();
        if (run == 0)
            continue; // the untimed run: caches warm, files in place
        times.push_back(a.ns);
        floors.push_back(b.ns);
        peak = std::max(peak, a.peakKb);
        floorPeak = std::max(floorPeak, b.peakKb);
    }
    row.medianNs = median(times);
    row.floorNs = median(floors);
    row.peakKb = peak;
    row.floorPeakKb = floorPeak;
    progress("    " + formatMs(row.medianNs) + " against " + formatMs(row.floorNs) + ", peak "
             + formatMb(peak));
    m_rows.push_back(row);
}

Bench::Sample Bench::rewriteFloor(const std::string &folder)
{
    // What a safe rewrite cannot do without: copy the file, get the copy onto the disk, put it
    // in place of another file of that size (whose blocks are freed) and make that durable.
    const ChildRun cp = tool({"cp", "Vexal.DBZ", "floor-copy.DBZ"}, folder);
    const ChildRun sync = tool({"sync", "floor-copy.DBZ"}, folder);
    const Clock::time_point start = Clock::now();
    if (::rename((folder + "/floor-copy.DBZ").c_str(), (folder + "/floor.DBZ").c_str()) != 0)
        die(std::string("rename: ") + std::strerror(errno));
    syncFolder(folder);
    const long long renameNs =
        std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - start).count();
    return {cp.wallNs + sync.wallNs + renameNs, std::max(cp.maxRssKb, sync.maxRssKb)};
}

void Bench::measureSize(long long people)
{
    const std::string folder = workFolder(people);
    const std::string size = withSeparators(people);
    makeFolder(folder);
    progress(size + " people:");
    restore(people);
    op({"copy", pristine(people), folder + "/floor.DBZ"}, {});
    const std::string names = m_o.dir + "/names-" + std::to_string(people) + ".txt";
    op({"names", pristine(people), names}, {});

    const auto operation = [this, folder](const std::string &name) { return opRun(name, folder); };
    const auto readFloor = opFloor({"run", "readonce", "Vexal.DBZ"}, folder);
    const auto coldReadFloor = opFloor({"run", "readonce", "Vexal.DBZ", "cold"}, folder);
    const auto pageFloor = opFloor({"run", "readpage"}, folder);
    auto rewrite = [this, folder]() { return rewriteFloor(folder); };

    Row row;
    row.size = size;

    if (m_o.listsOnly) {
        measureLists(folder, row, readFloor);
        forget(folder, names, {});
        return;
    }

    row.operation = "start-up: count and first page";
    row.floorName = "read once";
    row.target = Target::Ratio15;
    measure(row, operation("startup"), coldReadFloor);

    // The search index: built during the start-up count, then one keystroke at a time.
    row.operation = "start-up with the search index";
    row.floorName = "start-up without it";
    row.target = Target::Ratio12;
    const auto startUpFloor = opFloor({"run", "startup"}, folder);
    measure(row, operation("startupindex"), startUpFloor);
    // The build may go on after the count while the list is shown: when the index is ready.
    row.operation = "start-up until the search index is ready";
    row.target = Target::None;
    measure(row, operation("indexready"), startUpFloor);

    {
        const ChildRun probe = op({"run", "keystroke", "0"}, folder);
        long long bytes = 0, counted = 0;
        const size_t at = probe.out.find("info bytes ");
        if (at != std::string::npos)
            std::sscanf(probe.out.c_str() + at, "info bytes %lld people %lld", &bytes, &counted);
        row.bytesPerPerson = counted > 0 ? static_cast<double>(bytes) / static_cast<double>(counted) : 0;
        char name[96];
        std::snprintf(name, sizeof name, "keystroke in the search box (index %.1f B a person)",
                      row.bytesPerPerson);
        row.operation = name;
    }
    row.floorName = "memmem over the packed index";
    row.target = Target::Keystroke;
    measure(row, operation("keystroke"), opFloor({"run", "keystrokefloor", "0"}, folder));
    row.operation = "keystroke while composing (호, 간, 김+미 ...)";
    row.floorName = "memmem of the same texts";
    measure(row, operation("composing"), opFloor({"run", "composingfloor", "0"}, folder));
    row.bytesPerPerson = 0;
    if (m_o.indexOnly) {
        forget(folder, names, {});
        return;
    }

    row.operation = "jump to the last page";
    row.floorName = "one pread of the page";
    row.target = Target::Under5ms;
    measure(row, operation("lastpage"), pageFloor);

    row.operation = "quick search, absent name";
    row.floorName = "read once";
    row.target = Target::Ratio15;
    measure(row, operation("quick"), readFloor);

    row.operation = "find by e-mail (last person)";
    measure(row, operation("email"), readFloor);

    measureLists(folder, row, readFloor);

    row.floorName = "cp + sync + rename";
    row.operation = "add, then refresh";
    measure(
        row,
        [this, folder](int) {
            const ChildRun r = op({"run", "add", std::to_string(++m_addRun)}, folder);
            return Sample{r.reportedNs, r.maxRssKb};
        },
        rewrite);

    row.operation = "edit a middle record, then refresh";
    measure(row, operation("edit"), rewrite);

    row.operation = "delete a middle record, then reload";
    measure(row, operation("delete"), rewrite);

    row.operation = "sort by name, then reload";
    row.floorName = "cp + sync + rename + GNU sort";
    row.target = Target::Ratio2;
    const std::string sorted = m_o.dir + "/names-sorted.txt";
    measure(
        row,
        [this, folder, people](int) {
            const ChildRun r = op({"run", "sort", pristine(people)}, folder);
            return Sample{r.reportedNs, r.maxRssKb};
        },
        [this, folder, names, sorted, rewrite]() {
            const Sample copy = rewrite();
            const ChildRun s = tool({"sort", "-o", sorted, names}, folder, {"LC_ALL=C"});
            return Sample{copy.ns + s.wallNs, std::max(copy.peakKb, s.maxRssKb)};
        },
        [this, people]() { restore(people); });

    forget(folder, names, sorted);
}

void Bench::measureLists(const std::string &folder, Row row, const std::function<Sample()> &readFloor)
{
    row.floorName = "read once";
    row.target = Target::Ratio15;
    row.operation = "coming birthdays (30 days)";
    measure(row, opRun("birthdays", folder), readFloor);

    // The floor of the duplicate list: reading the file, and GNU sort ordering its keys.
    const std::string keys = folder + "/duplicate-keys.txt";
    const std::string sortedKeys = folder + "/duplicate-keys-sorted.txt";
    op({"duplicatekeys", folder + "/Vexal.DBZ", keys}, {});
    row.operation = "likely duplicates";
    row.floorName = "read once + GNU sort of the keys";
    measure(row, opRun("duplicates", folder), [this, folder, keys, sortedKeys, readFloor]() {
        const Sample read = readFloor();
        const ChildRun s = tool({"sort", "-o", sortedKeys, keys}, folder, {"LC_ALL=C"});
        return Sample{read.ns + s.wallNs, std::max(read.peakKb, s.maxRssKb)};
    });
    ::unlink(keys.c_str());
    ::unlink(sortedKeys.c_str());
}

void Bench::forget(const std::string &folder, const std::string &names, const std::string &sorted)
{
    // Only the generated files are kept, for the next run.
    for (const char *file : {"/floor.DBZ", "/Vexal.DBZ"})
        ::unlink((folder + file).c_str());
    ::rmdir(folder.c_str());
    if (!sorted.empty())
        ::unlink(sorted.c_str());
    ::unlink(names.c_str());
}

void Bench::measureTownSearch()
{
    if (m_o.zipCsv.empty() || !exists(m_o.zipCsv)) {
        m_zipNote = "The town search was skipped: no postal code list"
            + (m_o.zipCsv.empty() ? std::string() : " at " + m_o.zipCsv) + ".";
        progress(m_zipNote);
        return;
    }
    const std::string folder = m_o.dir + "/zip";
    makeFolder(folder);
    const ChildRun imported = op({"zipimport", m_o.zipCsv, folder + "/ZipCode.DBZ"}, {});
    long long rows = 0;
    std::sscanf(imported.out.c_str(), "rows %lld", &rows);
    progress("postal code table (" + withSeparators(rows) + " rows):");
    Row row;
    row.operation = "town search \"역삼\" over the postal code table";
    row.size = withSeparators(rows) + " rows";
    row.floorName = "read once";
    row.target = Target::Ratio15;
    measure(
        row,
        [this, folder](int) {
            const ChildRun r = op({"run", "town", "역삼"}, folder);
            return Sample{r.reportedNs, r.maxRssKb};
        },
        opFloor({"run", "readonce", "ZipCode.DBZ"}, folder));
    m_zipNote = "The postal code table was imported from " + m_o.zipCsv + ".";
}

std::vector<long long> parseSizes(const std::string &text)
{
    std::vector<long long> sizes;
    std::stringstream in(text);
    std::string item;
    while (std::getline(in, item, ',')) {
        char *end = nullptr;
        const long long n = std::strtoll(item.c_str(), &end, 10);
        if (item.empty() || *end != '\0' || n < 2 || n > 100'000'000)
            die("bad size \"" + item + "\"");
        sizes.push_back(n);
    }
    if (sizes.empty())
        die("no sizes");
    return sizes;
}

std::string folderOfProgram(const char *argv0)
{
    char path[4096];
    const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
    std::string self = n > 0 ? std::string(path, static_cast<size_t>(n)) : std::string(argv0);
    const size_t slash = self.rfind('/');
    return slash == std::string::npos ? "." : self.substr(0, slash);
}

} // namespace

int main(int argc, char **argv)
{
    Options o;
    o.opBinary = folderOfProgram(argv[0]) + "/vexal-bench-op";
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc)
                die("missing value after " + a);
            return argv[++i];
        };
        if (a == "--sizes")
            o.sizes = parseSizes(value());
        else if (a == "--runs")
            o.runs = std::max(1, std::atoi(value().c_str()));
        else if (a == "--seed")
            o.seed = std::strtoull(value().c_str(), nullptr, 10);
        else if (a == "--dir")
            o.dir = value();
        else if (a == "--zip")
            o.zipCsv = value();
        else if (a == "--op")
            o.opBinary = value();
        else if (a == "--index-only")
            o.indexOnly = true;
        else if (a == "--lists-only")
            o.listsOnly = true;
        else
            die("unknown option " + a
                + " (--sizes N,N,... --runs N --seed N --dir DIR --zip CSV --op PATH --index-only "
                  "--lists-only)");
    }
    std::sort(o.sizes.begin(), o.sizes.end());
    if (!exists(o.opBinary))
        die(o.opBinary + " not found");

    const std::string loadBefore = readSmallFile("/proc/loadavg");
    const Clock::time_point start = Clock::now();
    Bench bench(o);
    bench.prepare();
    for (long long n : o.sizes)
        bench.measureSize(n);
    if (!o.indexOnly && !o.listsOnly)
        bench.measureTownSearch();
    const long long total = std::chrono::duration_cast<std::chrono::seconds>(Clock::now() - start).count();
    const std::string loadAfter = readSmallFile("/proc/loadavg");

    printTable(bench.rows());
    std::printf("\n");
    std::printf("- Median of %d timed runs (%d for the reads: the rows whose floor is a read) after "
                "one untimed run; operation and floor runs alternate, page cache warm for both.\n",
                o.runs, 3 * o.runs);
    std::printf("- Files in %s, generated from seed %llu (generator %s).\n", o.dir.c_str(), o.seed,
                kGeneratorVersion);
    std::printf("- Starting a process costs %s here; it is taken off the times of cp, sync and sort. "
                "Operations and in-process floors are timed inside their process.\n",
                formatMs(bench.spawnNs()).c_str());
    if (!bench.zipNote().empty())
        std::printf("- %s\n", bench.zipNote().c_str());
    std::printf("- Load average before: %s; after: %s. Whole run: %lld s.\n", loadBefore.c_str(),
                loadAfter.c_str(), total);
    return 0;
}
