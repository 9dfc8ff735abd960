// The sort of a range larger than one in-memory chunk (32 MiB of records): its records go
// through a work file in two passes. Sub-ranges on both sides of the chunk boundary, the named
// work file when the system has no unnamed ones, and failures of the work file.
#include "BookTest.h"
#include "editing/SortRecords.h"
#include "io/FileSystem.h"

#include <QDir>

#include <fcntl.h>
#include <random>

#include <gtest/gtest.h>

using namespace vexal;
using namespace vexal::testing;
using editing::SortOutcome;
using io::ScopedFileSystem;

namespace {
std::vector<QByteArray> names(int count, unsigned seed)
{
    std::mt19937 rng(seed);
    static const char kBytes[] = {'A', 'B', 'a', 'b', ' ', '0', '\xB0', '\xA1', '\xC8', '\xAB'};
    std::vector<QByteArray> v;
    for (int i = 0; i < count; ++i) {
        QByteArray n;
        int len = std::uniform_int_distribution<int>(0, 6)(rng);
        for (int k = 0; k < len; ++k)
            n += kBytes[std::uniform_int_distribution<int>(0, 9)(rng)];
        v.push_back(n);
    }
    return v;
}
QByteArray bookOf(const std::vector<QByteArray> &n)
{
    QByteArray b;
    for (size_t i = 0; i < n.size(); ++i)
        b += bytesOf(personWith(n[i], int(i)));
    return b;
}
// expected bytes after sorting lo..hi
QByteArray expected(const QByteArray &old, const std::vector<QByteArray> &n, int lo, int hi)
{
    std::vector<editing::SortName> sn;
    for (int i = lo; i <= hi; ++i)
        sn.push_back(editing::sortNameOf(recordFrom(old, i)));
    auto order = editing::sortOrder(sn);
    QByteArray out = old.left(qsizetype(lo) * store::kRecordSize);
    for (quint32 k : order)
        out += old.mid(qsizetype(lo + k) * store::kRecordSize, store::kRecordSize);
    out += old.mid(qsizetype(hi + 1) * store::kRecordSize);
    (void)n;
    return out;
}

class NoTmpFile : public io::FileSystem {
public:
    int open(const QString &p, int f, mode_t m) override
    {
        if ((f & O_TMPFILE) == O_TMPFILE) {
            errno = EOPNOTSUPP;
            return -1;
        }
        return io::FileSystem::open(p, f, m);
    }
};
class FailWork : public io::FileSystem {
public:
    int workFd = -1;
    bool failRead = false, failWrite = false, failOpen = false;
    int reads = 0;
    int open(const QString &p, int f, mode_t m) override
    {
        if ((f & O_TMPFILE) == O_TMPFILE && failOpen) {
            errno = EACCES;
            return -1;
        }
        int fd = io::FileSystem::open(p, f, m);
        if ((f & O_TMPFILE) == O_TMPFILE)
            workFd = fd;
        return fd;
    }
    ssize_t read(int fd, void *b, size_t s) override
    {
        if (fd == workFd && failRead && ++reads == 3) {
            errno = EIO;
            return -1;
        }
        return io::FileSystem::read(fd, b, s);
    }
    ssize_t write(int fd, const void *b, size_t s) override
    {
        if (fd == workFd && failWrite) {
            errno = ENOSPC;
            return -1;
        }
        return io::FileSystem::write(fd, b, s);
    }
};
} // namespace

class WorkSort : public BookTest { };

TEST_F(WorkSort, WholeFileAndSubRanges)
{
    const int count = 90000;
    auto n = names(count, 7);
    const QByteArray old = bookOf(n);
    struct R {
        int lo, hi;
    } ranges[] = {{0, count - 1}, {1234, 85000}, {0, 50000}, {40000, count - 1}, {5, 42370}, {5, 42371}};
    for (auto r : ranges) {
        makeBook(old);
        auto res = editing::sortRecords(store, r.lo, r.hi);
        ASSERT_EQ(res.outcome, SortOutcome::Sorted) << res.error.toStdString();
        EXPECT_TRUE(res.rewritten);
        EXPECT_TRUE(book() == expected(old, n, r.lo, r.hi)) << r.lo << ".." << r.hi;
        EXPECT_EQ(files(), QStringList{"VEXAL.DBZ"});
    }
}

TEST_F(WorkSort, WithoutUnnamedFilesANamedOneIsUsedAndRemoved)
{
    auto n = names(90000, 8);
    const QByteArray old = bookOf(n);
    makeBook(old);
    NoTmpFile fs;
    ScopedFileSystem scope(&fs);
    auto res = editing::sortRecords(store, 0, 89999);
    ASSERT_EQ(res.outcome, SortOutcome::Sorted) << res.error.toStdString();
    EXPECT_TRUE(book() == expected(old, n, 0, 89999));
    EXPECT_EQ(files(), QStringList{"VEXAL.DBZ"});
}

TEST_F(WorkSort, WorkFileFailuresLeaveTheBookWhole)
{
    auto n = names(90000, 9);
    const QByteArray old = bookOf(n);
    for (int which = 0; which < 3; ++which) {
        makeBook(old);
        FailWork fs;
        fs.failOpen = which == 0;
        fs.failWrite = which == 1;
        fs.failRead = which == 2;
        {
            ScopedFileSystem scope(&fs);
            auto res = editing::sortRecords(store, 0, 89999);
            EXPECT_EQ(res.outcome, SortOutcome::Failed) << which;
            EXPECT_FALSE(res.rewritten);
            EXPECT_TRUE(res.error.contains("Temporary.srw")) << res.error.toStdString();
        }
        EXPECT_TRUE(book() == old);
        EXPECT_EQ(files(), QStringList{"VEXAL.DBZ"});
    }
}

TEST_F(WorkSort, SourceReadFailureDuringDistributionIsUnreadable)
{
    auto n = names(90000, 10);
    const QByteArray old = bookOf(n);
    makeBook(old);
    // names read: 88 blocks + EOF read = 89 reads; the distribution's reads follow
    FaultyFileSystem fs;
    fs.failErrno = EIO;
    fs.failReadAt = 95;
    {
        ScopedFileSystem scope(&fs);
        auto res = editing::sortRecords(store, 0, 89999);
        EXPECT_EQ(res.outcome, SortOutcome::Unreadable) << res.error.toStdString();
    }
    EXPECT_TRUE(book() == old);
    EXPECT_EQ(files(), QStringList{"VEXAL.DBZ"});
}
