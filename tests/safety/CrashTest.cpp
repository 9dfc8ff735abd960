// Crash safety: every writer is run in a child process that is killed at every point of its
// write, once through the file system layer (before every call that can change the disk, and in
// the middle of every write) and once by strace over the real system calls. After each kill the
// files it changes hold exactly their old or their new content, the next start reads every
// record, and, when the old files are still in place beside a half-written temporary file, the
// same command run again leaves exactly what an undisturbed run leaves.

#include "SafetyCheck.h"
#include "Writers.h"

#include <QDir>
#include <QMap>
#include <QTemporaryDir>

#include <csignal>
#include <iostream>

#include <gtest/gtest.h>

namespace vexal::safety {
namespace {

// Big enough that the writers' buffer of 1 MiB is written out in two system calls.
constexpr int kStraceRecords = 1500;
// Through the file system layer every write is cut into pieces of 4 KiB, so that even a small
// file is written in several calls.
constexpr int kSeamRecords = 40;
const QString kChunk = QStringLiteral("VEXAL_SAFETY_CHUNK=4096");
// No writer makes nearly so many calls; a loop that reaches it never ends.
constexpr int kMostPoints = 5000;

struct Tally {
    int points = 0;
    int torn = 0;
    int old = 0, complete = 0, between = 0, strays = 0, recovered = 0;
    QMap<QString, int> kinds;

    void count(const Judgement &j)
    {
        if (j.old)
            ++old;
        else if (j.complete)
            ++complete;
        else
            ++between;
        if (!j.strays.isEmpty())
            ++strays;
    }

    std::string summary() const
    {
        QStringList k;
        for (auto it = kinds.cbegin(); it != kinds.cend(); ++it)
            k << QStringLiteral("%1 %2").arg(it.key()).arg(it.value());
        const QString halves = torn ? QStringLiteral(", %1 writes cut off half way").arg(torn) : QString();
        return QStringLiteral(
                   "%1 kill points (%2)%3; left old %4, new %5, between %6; "
                   "a temporary file left %7 times; run again on the old files with the temporary file "
                   "beside them %8 times: all complete")
            .arg(points)
            .arg(k.join(QStringLiteral(", ")))
            .arg(halves)
            .arg(old)
            .arg(complete)
            .arg(between)
            .arg(strays)
            .arg(recovered)
            .toStdString();
    }
};

class Crash : public ::testing::TestWithParam<const char *> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_root.isValid());
        writer = writerNamed(QString::fromLatin1(GetParam()));
        ASSERT_NE(writer, nullptr);
    }

    QString root() const { return m_root.path(); }

    // The state a kill left in `folder`: one the writer may leave, readable at the next start;
    // when it is the old state, the command run again completes it exactly.
    void checkAfterKill(const QString &folder, const Expectation &expected, const QStringList &environment,
                        const QString &where, Tally *tally)
    {
        const Judgement j = judge(folder, expected);
        EXPECT_TRUE(j.error.isEmpty()) << where.toStdString() << ": " << j.error.toStdString();
        const QString start = checkNextStart(folder);
        EXPECT_TRUE(start.isEmpty()) << where.toStdString() << ": next start: " << start.toStdString();
        tally->count(j);
        // Untouched files and no temporary file: a run from there is an undisturbed run.
        if (!j.old || j.strays.isEmpty() || !j.error.isEmpty())
            return;
        const ChildExit again = runChild(*writer, folder, environment, root());
        EXPECT_EQ(again.outcome(), Outcome::Done)
            << where.toStdString() << ", run again: " << again.describe().toStdString();
        const Judgement after = judge(folder, expected);
        EXPECT_TRUE(after.complete && after.strays.isEmpty() && after.error.isEmpty())
            << where.toStdString() << ", run again: " << after.error.toStdString() << " strays "
            << after.strays.join(QLatin1Char(' ')).toStdString();
        ++tally->recovered;
    }

    const Writer *writer = nullptr;

private:
    QTemporaryDir m_root{temporaryTemplate()};
};

TEST_P(Crash, KilledBeforeAnyFileSystemCallLosesNothing)
{
    Expectation expected;
    QString error;
    ASSERT_TRUE(makeExpectation(*writer, kSeamRecords, {kChunk}, root(), &expected, &error))
        << error.toStdString();

    Tally tally;
    int n = 1;
    for (; n < kMostPoints; ++n) {
        const QString folder = freshFolder(root(), QStringLiteral("run"));
        ASSERT_TRUE(prepareFixture(folder, *writer, kSeamRecords));
        const ChildExit run =
            runChild(*writer, folder, {kChunk, QStringLiteral("VEXAL_SAFETY_KILL=%1").arg(n)}, root());
        if (!run.signalled) {
            // Past the last call: the writer finished undisturbed.
            EXPECT_EQ(run.outcome(), Outcome::Done) << run.describe().toStdString();
            const Judgement j = judge(folder, expected);
            EXPECT_TRUE(j.complete && j.strays.isEmpty()) << j.error.toStdString();
            break;
        }
        ASSERT_EQ(run.signal, SIGKILL) << run.describe().toStdString();
        const QString point = QString::fromUtf8(run.err).trimmed();
        const QString kind = point.section(QLatin1Char(' '), 0, 0);
        ++tally.points;
        ++tally.kinds[kind];
        checkAfterKill(folder, expected, {kChunk}, QStringLiteral("killed before %1").arg(point), &tally);

        if (kind == QLatin1String("write")) {
            // The same write cut off half way.
            const QString torn = freshFolder(root(), QStringLiteral("torn"));
            ASSERT_TRUE(prepareFixture(torn, *writer, kSeamRecords));
            const ChildExit half = runChild(*writer, torn,
                                            {kChunk, QStringLiteral("VEXAL_SAFETY_KILL=%1").arg(n),
                                             QStringLiteral("VEXAL_SAFETY_TORN=1")},
                                            root());
            ASSERT_TRUE(half.signalled) << half.describe().toStdString();
            ++tally.torn;
            checkAfterKill(torn, expected, {kChunk}, QStringLiteral("killed half way through %1").arg(point),
                           &tally);
        }
        if (HasFailure())
            break; // one broken point is enough to see; the rest would repeat it
    }
    EXPECT_LT(n, kMostPoints);
    EXPECT_GT(tally.kinds.value(QStringLiteral("rename")), 0) << "the writer renamed nothing";
    std::cout << "[ safety ] " << writer->name << ", file system layer: " << tally.summary() << std::endl;
    RecordProperty("points", tally.points);
}

// The system calls that can change what is on disk, or that a writer's safety rests on.
const QStringList kStraceKillCalls = {
    QStringLiteral("openat"),    QStringLiteral("write"),    QStringLiteral("pwrite64"),
    QStringLiteral("ftruncate"), QStringLiteral("fsync"),    QStringLiteral("fdatasync"),
    QStringLiteral("rename"),    QStringLiteral("renameat"), QStringLiteral("renameat2"),
    QStringLiteral("unlink"),    QStringLiteral("unlinkat"), QStringLiteral("mkdir"),
    QStringLiteral("link"),      QStringLiteral("linkat"),
};

TEST_P(Crash, KilledAtEverySystemCallUnderStraceLosesNothing)
{
    if (const QString why = straceUnavailable(); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    Expectation expected;
    QString error;
    ASSERT_TRUE(makeExpectation(*writer, kStraceRecords, {}, root(), &expected, &error))
        << error.toStdString();

    // Which calls the child makes, and on which files: all of them are tried, those on files
    // outside the working folder (the program loading its libraries, locale and time zone data)
    // too, as they fall between the writer's own steps.
    const QString traced = freshFolder(root(), QStringLiteral("traced"));
    ASSERT_TRUE(prepareFixture(traced, *writer, kStraceRecords));
    const QList<TracedCall> calls =
        traceChild(*writer, traced, kStraceKillCalls.join(QLatin1Char(',')), root());
    ASSERT_FALSE(calls.isEmpty()) << "strace saw no call";

    Tally tally;
    int outside = 0;
    QMap<QString, int> seen;
    for (const TracedCall &call : calls) {
        const int n = ++seen[call.call];
        const bool inFolder = call.target.startsWith(traced + QLatin1Char('/')) || call.target == traced;
        const QString folder = freshFolder(root(), QStringLiteral("run"));
        ASSERT_TRUE(prepareFixture(folder, *writer, kStraceRecords));
        const QString injection = QStringLiteral("%1:signal=SIGKILL:when=%2").arg(call.call).arg(n);
        const ChildExit run = runChildInjected(*writer, folder, injection, root());
        const QString where = QStringLiteral("%1 (%2)").arg(
            injection, inFolder ? QDir(traced).relativeFilePath(call.target) : call.target);
        ASSERT_TRUE(run.signalled && run.signal == SIGKILL)
            << where.toStdString() << ": " << run.describe().toStdString();
        ++tally.points;
        if (inFolder)
            ++tally.kinds[call.call];
        else
            ++outside;
        checkAfterKill(folder, expected, {}, where, &tally);
        if (HasFailure())
            break;
    }
    // Past the last call the child finishes undisturbed.
    const QString folder = freshFolder(root(), QStringLiteral("run"));
    ASSERT_TRUE(prepareFixture(folder, *writer, kStraceRecords));
    const QString lastCall = calls.last().call;
    const ChildExit last = runChildInjected(
        *writer, folder,
        QStringLiteral("%1:signal=SIGKILL:when=%2").arg(lastCall).arg(seen.value(lastCall) + 1), root());
    EXPECT_EQ(last.outcome(), Outcome::Done) << last.describe().toStdString();
    EXPECT_GT(tally.kinds.value(QStringLiteral("rename")) + tally.kinds.value(QStringLiteral("renameat"))
                  + tally.kinds.value(QStringLiteral("renameat2")),
              0)
        << "the writer renamed nothing";
    std::cout << "[ safety ] " << writer->name << ", strace: " << tally.summary() << "; of the points "
              << outside << " at calls on files outside the working folder" << std::endl;
    RecordProperty("points", tally.points);
}

// The checks above see a writer that is not safe: one that writes the records straight into the
// DBZ file leaves it short when killed half way.
TEST(CrashCheck, SeesAWriterThatWritesIntoTheDbzFile)
{
    QTemporaryDir root(temporaryTemplate());
    ASSERT_TRUE(root.isValid());
    const Writer &unsafe = inPlaceWriter();
    Expectation expected;
    QString error;
    ASSERT_TRUE(makeExpectation(unsafe, kSeamRecords, {kChunk}, root.path(), &expected, &error))
        << error.toStdString();
    int points = 0, broken = 0;
    for (int n = 1; n < kMostPoints; ++n) {
        const QString folder = freshFolder(root.path(), QStringLiteral("run"));
        ASSERT_TRUE(prepareFixture(folder, unsafe, kSeamRecords));
        const ChildExit run =
            runChild(unsafe, folder, {kChunk, QStringLiteral("VEXAL_SAFETY_KILL=%1").arg(n)}, root.path());
        if (!run.signalled)
            break;
        ++points;
        if (!judge(folder, expected).error.isEmpty())
            ++broken;
    }
    // Reading (open, close), truncating (open), 8 writes of 4 KiB, fsync and close: a kill before
    // any of the writes finds the file cut short.
    EXPECT_EQ(points, 13);
    EXPECT_EQ(broken, 8);
}

INSTANTIATE_TEST_SUITE_P(Writers, Crash,
                         ::testing::Values("add", "edit", "delete", "sort", "backup", "overwrite", "restore",
                                           "piece", "sync", "syncstate", "birthdaycalendar", "distinctpairs",
                                           "merge", "addresses", "settings", "setup"),
                         [](const ::testing::TestParamInfo<const char *> &info) {
                             return std::string(info.param);
                         });

} // namespace
} // namespace vexal::safety
