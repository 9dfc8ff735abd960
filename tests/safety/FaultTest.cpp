// Faults: every writer with each of its file system calls failing in turn (disk full, I/O
// error), through the file system layer in this process and by strace over the real system
// calls of the child. The writer must say it failed, leave the old files whole with no
// temporary file behind, never put a file in place whose fsync failed nor try that fsync again,
// and work when run again. And the safe replace in its order: the new file written, synced and
// closed, renamed over the old one, then the folder synced.

#include "SafetyCheck.h"
#include "Writers.h"
#include "io/FileSystem.h"

#include <QDir>
#include <QFileInfo>
#include <QMap>
#include <QTemporaryDir>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <iostream>
#include <map>

#include <gtest/gtest.h>

namespace vexal::safety {
namespace {

// A small list is enough for the runs inside this process, because ScriptFileSystem::write takes
// at most 4096 bytes at a time and so turns even a short file into several write calls.
constexpr int kRecords = 40;
// The strace runs go through a child process that is given no chunk setting, so the list itself
// has to be long enough for the file to need more than one write system call.
constexpr int kStraceRecords = 1500;

// One entry of the log. Calls that take a path and no descriptor keep fd at -1, and rename and
// remove keep flags at 0, which reads as O_RDONLY; code that looks at the flags therefore has to
// look at the kind as well.
struct Call {
    QString kind;
    QString path; // the file (for a call on a descriptor, the file it was opened on)
    int fd = -1;
    int flags = 0; // of the open the descriptor came from
    QString to;    // rename: the new name
    // Set only for the failure that was injected. A call that the real file system refuses is
    // logged with this still false.
    bool failed = false;
};

// Logs every call and fails the failAt-th call of failKind with failErrno. Writes take at most
// 4 KiB each, so that a file is written in several calls.
class ScriptFileSystem : public io::FileSystem {
public:
    // With the defaults nothing is injected: failKind is empty and matches no kind, and failAt is
    // 0 while the counts start at 1. An object left as it is only logs, counts and cuts the writes
    // short.
    QString failKind;
    int failAt = 0;
    int failErrno = ENOSPC;
    QList<Call> log;
    QMap<QString, int> counts;
    // Position of the injected failure in the log, or -1 while none has happened. Entries after
    // this index are what the writer did once it had been told of the failure.
    int failedIndex = -1;

    int open(const QString &path, int flags, mode_t mode) override
    {
        // An injected failure returns before the real call, so nothing is created or truncated on
        // disk and errno is the one set by fails().
        if (fails(QStringLiteral("open"), Call{QStringLiteral("open"), path, -1, flags, {}, false}))
            return -1;
        const int fd = FileSystem::open(path, flags, mode);
        // Remembered so that later calls, which carry only the number, can be logged with the file
        // and the open flags.
        if (fd >= 0)
            m_open[fd] = {path, flags};
        // Logged after the real call, unlike the other kinds, because the descriptor is not known
        // before it. If the real open fails, the entry holds fd -1.
        log << Call{QStringLiteral("open"), path, fd, flags, {}, false};
        return fd;
    }
    ssize_t read(int fd, void *buffer, size_t size) override
    {
        if (fails(QStringLiteral("read"), onFd(QStringLiteral("read"), fd)))
            return -1;
        log << onFd(QStringLiteral("read"), fd);
        return FileSystem::read(fd, buffer, size);
    }
    ssize_t write(int fd, const void *buffer, size_t size) override
    {
        if (fails(QStringLiteral("write"), onFd(QStringLiteral("write"), fd)))
            return -1;
        log << onFd(QStringLiteral("write"), fd);
        // A short count is a legal result of write, so the writer has to go on from where it
        // stopped. A buffer of 10000 bytes goes out as 4096, 4096 and 1808, which gives three
        // places to fail instead of one.
        return FileSystem::write(fd, buffer, size > 4096 ? 4096 : size);
    }
    bool fsync(int fd) override
    {
        // The real fsync is skipped when the failure is injected; the data already written stays
        // in the file, and only the promise that it is on disk is withheld.
        if (fails(QStringLiteral("fsync"), onFd(QStringLiteral("fsync"), fd)))
            return false;
        log << onFd(QStringLiteral("fsync"), fd);
        return FileSystem::fsync(fd);
    }
    bool close(int fd) override
    {
        // Taken before the entry is erased, since onFd looks the path up in m_open and would find
        // only "?" afterwards.
        const Call call = onFd(QStringLiteral("close"), fd);
        // Forgotten even when the close is going to fail: the system may give the same number to
        // the next file opened, and a stale entry would put the wrong path in the log.
        m_open.erase(fd);
        if (fails(QStringLiteral("close"), call)) {
            FileSystem::close(fd); // the descriptor is gone whatever close says
            // Set again because the real close just above may have changed the errno that fails()
            // left.
            errno = failErrno;
            return false;
        }
        log << call;
        return FileSystem::close(fd);
    }
    bool rename(const QString &from, const QString &to) override
    {
        // The old name goes into path and the new one into to, so a rename can be matched with the
        // earlier open, write and fsync entries of the same temporary file.
        const Call call{QStringLiteral("rename"), from, -1, 0, to, false};
        if (fails(QStringLiteral("rename"), call))
            return false;
        log << call;
        return FileSystem::rename(from, to);
    }
    bool remove(const QString &path) override
    {
        const Call call{QStringLiteral("remove"), path, -1, 0, {}, false};
        if (fails(QStringLiteral("remove"), call))
            return false;
        log << call;
        return FileSystem::remove(path);
    }
    bool syncFolder(const QString &folder) override
    {
        // O_DIRECTORY marks the entry as a call on a folder, which mayStillSucceed and
        // faultProblems judge more leniently than a call on a file.
        const Call call{QStringLiteral("syncFolder"), folder, -1, O_DIRECTORY, {}, false};
        if (fails(QStringLiteral("syncFolder"), call))
            return false;
        log << call;
        return FileSystem::syncFolder(folder);
    }

    // The pointer leads into log, so it holds only as long as no further call is logged; the tests
    // ask for it after the writer has returned.
    const Call *failedCall() const { return failedIndex >= 0 ? &log.at(failedIndex) : nullptr; }

private:
    Call onFd(const QString &kind, int fd) const
    {
        const auto it = m_open.find(fd);
        // A descriptor that was not opened through this object has no known path. It is logged as
        // "?" with flags 0 so that the call is still counted and can still be made to fail.
        return it == m_open.end() ? Call{kind, QStringLiteral("?"), fd, 0, {}, false}
                                  : Call{kind, it->second.first, fd, it->second.second, {}, false};
    }
    bool fails(const QString &kind, Call call)
    {
        // The increment stands first so that it happens for each call of each kind, whether or not
        // it is the one to fail. With failKind "write" and failAt 2, the first write counts 1 and
        // passes, the second counts 2 and fails, and a retry counts 3 and passes: one object
        // injects at most one failure.
        if (++counts[kind] != failAt || kind != failKind)
            return false;
        call.failed = true;
        // The size before the append is the index the entry is about to get.
        failedIndex = static_cast<int>(log.size());
        log << call;
        errno = failErrno;
        return true;
    }

    // Descriptor to the path and flags it was opened with, for the descriptors open now. A rename
    // does not touch it, so a descriptor keeps the name it was opened under.
    std::map<int, std::pair<QString, int>> m_open;
};

bool writesTo(const Call &c)
{
    // The access mode is a field of several bits, not a flag: O_RDONLY is 0 and cannot be tested
    // with a plain AND, so the field is masked out and compared. O_WRONLY and O_RDWR both count as
    // writing.
    return (c.flags & O_ACCMODE) != O_RDONLY;
}

// Whether the writer may still say it is done although this call failed: only when the call
// touched no data it writes or reads (a folder, or closing a file it only read).
bool mayStillSucceed(const Call &c)
{
    if (c.flags & O_DIRECTORY)
        return true;
    if (c.kind == QLatin1String("syncFolder"))
        return true;
    // Closing a file that was written is not excused, because close may be the first call to
    // report that earlier data could not be stored.
    if (c.kind == QLatin1String("close") && !writesTo(c))
        return true;
    return false;
}

// What the outcome says about the files, and whether the files agree.
QString outcomeAgrees(Outcome outcome, const Judgement &j, const Writer &writer, const Expectation &expected,
                      const QString &folder)
{
    switch (outcome) {
    case Outcome::Done:
        return j.complete ? QString() : QStringLiteral("done, but the files are not the new ones");
    case Outcome::Failed: {
        if (j.old || (writer.steps && !j.complete))
            return QString();
        // Copies kept aside may be new; what comes after them must be old.
        const Snapshot now = snapshot(folder);
        bool restOld = writer.keptAside > 0;
        for (int k = writer.keptAside; restOld && k < writer.changes.size(); ++k) {
            const QString &p = writer.changes.at(k);
            restOld =
                now.contains(p) == expected.before.contains(p) && now.value(p) == expected.before.value(p);
        }
        if (restOld)
            return QString();
        return QStringLiteral("failed, but the files are not the old ones");
    }
    case Outcome::Partial: {
        const Snapshot now = snapshot(folder);
        if (now.value(kTodaysBackup) == expected.after.value(kTodaysBackup)
            && now.value(kListName) == expected.before.value(kListName))
            return QString();
        return QStringLiteral("partial, but not the backup made with the list as it was");
    }
    }
    return QStringLiteral("?");
}

const QList<int> kErrors = {ENOSPC, EIO};
const QStringList kKinds = {QStringLiteral("open"),   QStringLiteral("read"),      QStringLiteral("write"),
                            QStringLiteral("fsync"),  QStringLiteral("close"),     QStringLiteral("rename"),
                            QStringLiteral("remove"), QStringLiteral("syncFolder")};

// Each test gets its own folder and its own expectation for one writer, named by the parameter.
// The expectation made here is for kRecords records; the strace test needs a larger list and makes
// its own.
class Faults : public ::testing::TestWithParam<const char *> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_root.isValid());
        writer = writerNamed(QString::fromLatin1(GetParam()));
        // A fatal failure in SetUp keeps the test body from running, so the tests use writer
        // without checking it again.
        ASSERT_NE(writer, nullptr);
        QString error;
        ASSERT_TRUE(makeExpectation(*writer, kRecords, {QStringLiteral("VEXAL_SAFETY_CHUNK=4096")}, root(),
                                    &expected, &error))
            << error.toStdString();
    }

    QString root() const { return m_root.path(); }

    // Runs the writer here with `fs` installed on a fresh fixture.
    WriterRun runWith(ScriptFileSystem *fs, QString *folder)
    {
        *folder = freshFolder(root(), QStringLiteral("run"));
        // The test then sees a failed outcome and an empty log, and reports it either through the
        // expected Done or as "the call was not made".
        if (!prepareFixture(*folder, *writer, kRecords))
            return {Outcome::Failed, QStringLiteral("no fixture")};
        // Installed only after the fixture is in place; otherwise the calls that build it would be
        // logged and counted, and the n-th call would no longer be one of the writer's. The guard
        // ends with this function, before the caller judges the folder.
        io::ScopedFileSystem scoped(fs);
        return runHere(*writer, *folder);
    }

    const Writer *writer = nullptr;
    Expectation expected;

private:
    QTemporaryDir m_root{temporaryTemplate()};
};

// Everything wrong with the state a writer left after `fs` failed one call: the files, the
// outcome, a failed fsync used anyway. Empty when nothing is.
QStringList faultProblems(const Writer &writer, const Expectation &expected, const ScriptFileSystem &fs,
                          const WriterRun &run, const QString &folder, Judgement *judgement)
{
    QStringList problems;
    const Call *failed = fs.failedCall();
    // Happens when the run made fewer calls of this kind than the counting run did. Nothing was
    // put to the test then, so it is a problem in itself, and *judgement is left as the caller
    // passed it.
    if (!failed)
        return {QStringLiteral("the call was not made")};
    const Judgement j = judge(folder, expected);
    *judgement = j;
    if (!j.error.isEmpty())
        problems << j.error;
    if (!j.strays.isEmpty())
        problems << QStringLiteral("left ") + j.strays.join(QLatin1Char(' '));
    if (const QString agrees = outcomeAgrees(run.outcome, j, writer, expected, folder); !agrees.isEmpty())
        problems << agrees;
    if (const QString start = checkNextStart(folder); !start.isEmpty())
        problems << QStringLiteral("next start: ") + start;
    // Saying Done after a failed call is a fault even when the files are right, unless the call is
    // one that mayStillSucceed excuses.
    if (run.outcome == Outcome::Done && !mayStillSucceed(*failed))
        problems << QStringLiteral("the writer says it is done");
    if (run.outcome != Outcome::Done && run.message.isEmpty())
        problems << QStringLiteral("the failure says nothing");
    // A failed fsync is final: the file is not put in place, not written to, not synced again.
    if (failed->kind == QLatin1String("fsync") && !(failed->flags & O_DIRECTORY)) {
        // Starts behind the failed call, so the writes and renames made before it are not held
        // against the writer.
        for (int i = fs.failedIndex + 1; i < fs.log.size(); ++i) {
            const Call &c = fs.log.at(i);
            // The path of a rename entry is its old name, so this finds the very file whose fsync
            // failed being moved into place. A rename of another file is no problem.
            if (c.kind == QLatin1String("rename") && c.path == failed->path)
                problems << QStringLiteral("renamed after its fsync failed");
            // Number and path are both compared, because a number is reused after a close: a new
            // temporary file may get the same descriptor, and writing and syncing that one is
            // allowed.
            if (c.fd == failed->fd && c.path == failed->path
                && (c.kind == QLatin1String("fsync") || c.kind == QLatin1String("write")))
                problems << c.kind + QStringLiteral(" again after the fsync failed");
        }
    }
    return problems;
}

TEST_P(Faults, EveryFailingCallLeavesTheOldFilesAndIsReported)
{
    // The calls of an undisturbed run.
    ScriptFileSystem counting;
    QString folder;
    ASSERT_EQ(runWith(&counting, &folder).outcome, Outcome::Done);

    int points = 0, reported = 0, stillDone = 0;
    QStringList kinds;
    for (const QString &kind : kKinds) {
        const int count = counting.counts.value(kind);
        if (count)
            kinds << QStringLiteral("%1 %2").arg(kind).arg(count);
        for (int n = 1; n <= count; ++n) {
            for (const int error : kErrors) {
                ScriptFileSystem fs;
                fs.failKind = kind;
                fs.failAt = n;
                fs.failErrno = error;
                const WriterRun run = runWith(&fs, &folder);
                const Call *failed = fs.failedCall();
                const std::string where =
                    QStringLiteral("%1 %2 (%3) failing with %4")
                        .arg(kind)
                        .arg(n)
                        .arg(failed ? QDir(folder).relativeFilePath(failed->path) : QString())
                        .arg(io::errorText(error))
                        .toStdString();
                ++points;
                Judgement j;
                const QStringList problems = faultProblems(*writer, expected, fs, run, folder, &j);
                EXPECT_TRUE(problems.isEmpty())
                    << where << ": " << problems.join(QStringLiteral("; ")).toStdString();
                if (run.outcome == Outcome::Done)
                    ++stillDone;
                else
                    ++reported;

                // Nothing stands in the way of the next attempt.
                if (j.old) {
                    ScriptFileSystem again;
                    const WriterRun second = [&] {
                        io::ScopedFileSystem scoped(&again);
                        return runHere(*writer, folder);
                    }();
                    EXPECT_EQ(second.outcome, Outcome::Done)
                        << where << ", run again: " << second.message.toStdString();
                    const Judgement k = judge(folder, expected);
                    EXPECT_TRUE(k.complete && k.strays.isEmpty())
                        << where << ", run again: " << k.error.toStdString();
                }
                if (HasFailure())
                    return;
            }
        }
    }
    std::cout << "[ safety ] " << writer->name << ", file system layer faults: " << points << " points ("
              << kinds.join(QStringLiteral(", ")).toStdString() << "; each with ENOSPC and EIO): " << reported
              << " reported failures, old files whole; " << stillDone
              << " done (a failing folder sync or close of a file only read)" << std::endl;
}

// The check above sees a writer that syncs its new file but puts it in place whatever the
// fsync said.
TEST(FaultCheck, SeesAWriterThatIgnoresAFailedFsync)
{
    QTemporaryDir root(temporaryTemplate());
    ASSERT_TRUE(root.isValid());
    const Writer &careless = carelessWriter();
    Expectation expected;
    QString error;
    ASSERT_TRUE(makeExpectation(careless, kRecords, {}, root.path(), &expected, &error))
        << error.toStdString();
    const QString folder = freshFolder(root.path(), QStringLiteral("run"));
    ASSERT_TRUE(prepareFixture(folder, careless, kRecords));
    ScriptFileSystem fs;
    fs.failKind = QStringLiteral("fsync");
    fs.failAt = 1;
    fs.failErrno = EIO;
    const WriterRun run = [&] {
        io::ScopedFileSystem scoped(&fs);
        return runHere(careless, folder);
    }();
    Judgement j;
    const QStringList problems = faultProblems(careless, expected, fs, run, folder, &j);
    EXPECT_TRUE(problems.contains(QStringLiteral("renamed after its fsync failed")))
        << problems.join(QStringLiteral("; ")).toStdString();
    EXPECT_TRUE(problems.contains(QStringLiteral("the writer says it is done")));
}

// The order of the safe replace, seen on the calls of an undisturbed run.
TEST_P(Faults, NewFileIsSyncedBeforeItsRenameAndTheFolderAfter)
{
    ScriptFileSystem fs;
    QString folder;
    ASSERT_EQ(runWith(&fs, &folder).outcome, Outcome::Done);
    const QList<Call> &log = fs.log;

    QStringList order;
    int renames = 0;
    for (int r = 0; r < log.size(); ++r) {
        const Call &c = log.at(r);
        if (c.kind == QLatin1String("write")) {
            EXPECT_TRUE(isTemporaryName(c.path)) << "written straight into " << c.path.toStdString();
        }
        if (c.kind == QLatin1String("open") && writesTo(c)) {
            EXPECT_TRUE(isTemporaryName(c.path)) << "opened for writing: " << c.path.toStdString();
        }
        EXPECT_NE(c.kind, QLatin1String("remove")) << "removed " << c.path.toStdString();
        if (c.kind != QLatin1String("rename"))
            continue;
        ++renames;
        const std::string what = (c.path + QStringLiteral(" -> ") + c.to).toStdString();
        // The descriptor the new file was written through.
        int opened = -1;
        for (int i = r - 1; i >= 0 && opened < 0; --i) {
            if (log.at(i).kind == QLatin1String("open") && log.at(i).path == c.path && writesTo(log.at(i)))
                opened = i;
        }
        ASSERT_GE(opened, 0) << what << ": the new file was not created";
        const int fd = log.at(opened).fd;
        int lastWrite = -1, synced = -1, closed = -1;
        for (int i = opened + 1; i < r; ++i) {
            const Call &d = log.at(i);
            if (d.fd != fd || d.path != c.path)
                continue;
            if (d.kind == QLatin1String("write"))
                lastWrite = i;
            else if (d.kind == QLatin1String("fsync"))
                synced = i;
            else if (d.kind == QLatin1String("close"))
                closed = i;
        }
        EXPECT_GE(lastWrite, 0) << what << ": nothing written";
        EXPECT_GT(synced, lastWrite) << what << ": not synced after its last write";
        EXPECT_GT(closed, synced) << what << ": not closed after its sync";
        // The folder that holds the new name is synced after the rename.
        int folderSynced = -1;
        for (int i = r + 1; i < log.size() && folderSynced < 0; ++i) {
            if (log.at(i).kind == QLatin1String("syncFolder")
                && QDir::cleanPath(log.at(i).path) == QDir::cleanPath(io::folderOf(c.to)))
                folderSynced = i;
        }
        EXPECT_GT(folderSynced, r) << what << ": the folder is not synced after the rename";

        QString replace = QStringLiteral("%1: open, write x%2, fsync, close, rename, folder sync")
                              .arg(QFileInfo(c.to).fileName())
                              .arg(std::count_if(log.begin() + opened, log.begin() + r, [&](const Call &d) {
                                  return d.kind == QLatin1String("write") && d.fd == fd;
                              }));
        order << replace;
    }
    EXPECT_EQ(renames, writer->name == std::string("setup") ? 7 : static_cast<int>(writer->changes.size()));
    std::cout << "[ safety ] " << writer->name << ": " << order.join(QStringLiteral("; ")).toStdString()
              << std::endl;
}

// The system calls that fail under strace: creating and opening files, writing, syncing,
// renaming.
const QStringList kStraceFaultCalls = {QStringLiteral("openat"),   QStringLiteral("write"),
                                       QStringLiteral("fsync"),    QStringLiteral("fdatasync"),
                                       QStringLiteral("rename"),   QStringLiteral("renameat"),
                                       QStringLiteral("renameat2")};

TEST_P(Faults, EveryFailingSystemCallUnderStraceLeavesTheOldFilesAndIsReported)
{
    if (const QString why = straceUnavailable(); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    Expectation big;
    QString error;
    ASSERT_TRUE(makeExpectation(*writer, kStraceRecords, {}, root(), &big, &error)) << error.toStdString();
    const QString traced = freshFolder(root(), QStringLiteral("traced"));
    ASSERT_TRUE(prepareFixture(traced, *writer, kStraceRecords));
    const QList<TracedCall> calls =
        traceChild(*writer, traced, kStraceFaultCalls.join(QLatin1Char(',')), root());
    ASSERT_FALSE(calls.isEmpty());

    int points = 0, reported = 0, stillDone = 0, outside = 0;
    QMap<QString, int> seen;
    QMap<QString, int> kinds;
    for (const TracedCall &call : calls) {
        const int n = ++seen[call.call];
        if (!call.target.startsWith(traced + QLatin1Char('/')) && call.target != traced) {
            ++outside;
            continue;
        }
        const bool onFolder = QFileInfo(call.target).isDir();
        // The lock file is synced only where the system can; a failing sync of it leaves the
        // lock as good as it was (it guards against live processes, not power cuts).
        const bool lockSync = QFileInfo(call.target).fileName() == kDbzName + QStringLiteral(".lock")
            && call.call == QLatin1String("fdatasync");
        ++kinds[call.call];
        for (const int e : kErrors) {
            const QString folder = freshFolder(root(), QStringLiteral("run"));
            ASSERT_TRUE(prepareFixture(folder, *writer, kStraceRecords));
            const QString injection = QStringLiteral("%1:error=%2:when=%3")
                                          .arg(call.call, QLatin1String(e == ENOSPC ? "ENOSPC" : "EIO"))
                                          .arg(n);
            const ChildExit run = runChildInjected(*writer, folder, injection, root());
            const std::string where = (injection + QStringLiteral(" (")
                                       + QDir(traced).relativeFilePath(call.target) + QLatin1Char(')'))
                                          .toStdString();
            ++points;
            ASSERT_TRUE(run.ran()) << where << ": " << run.describe().toStdString();
            const Judgement j = judge(folder, big);
            EXPECT_TRUE(j.error.isEmpty()) << where << ": " << j.error.toStdString();
            EXPECT_TRUE(j.strays.isEmpty())
                << where << ": left " << j.strays.join(QLatin1Char(' ')).toStdString();
            const QString agrees = outcomeAgrees(*run.outcome(), j, *writer, big, folder);
            EXPECT_TRUE(agrees.isEmpty()) << where << ": " << agrees.toStdString();
            const QString start = checkNextStart(folder);
            EXPECT_TRUE(start.isEmpty()) << where << ": next start: " << start.toStdString();
            if (run.outcome() == Outcome::Done) {
                EXPECT_TRUE(onFolder || lockSync) << where << ": the writer says it is done";
                ++stillDone;
            } else {
                ++reported;
            }
            if (HasFailure())
                return;
        }
    }
    QStringList k;
    for (auto it = kinds.cbegin(); it != kinds.cend(); ++it)
        k << QStringLiteral("%1 %2").arg(it.key()).arg(it.value());
    std::cout << "[ safety ] " << writer->name << ", strace faults: " << points << " points ("
              << k.join(QStringLiteral(", ")).toStdString() << "; each with ENOSPC and EIO): " << reported
              << " reported failures, old files whole; " << stillDone
              << " done (a failing sync of the folder or of the lock file); " << outside
              << " calls outside the working folder not tried" << std::endl;
}

INSTANTIATE_TEST_SUITE_P(Writers, Faults,
                         ::testing::Values("add", "edit", "delete", "sort", "backup", "overwrite", "restore",
                                           "piece", "sync", "syncstate", "birthdaycalendar", "distinctpairs",
                                           "merge", "addresses", "settings", "setup"),
                         [](const ::testing::TestParamInfo<const char *> &info) {
                             return std::string(info.param);
                         });

} // namespace
} // namespace vexal::safety
