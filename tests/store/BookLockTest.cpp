// One writer at a time: the lock beside the address book, held by another process, let go,
// and left behind by a process that was killed.
#include "store/BookLock.h"

#include "BookTest.h"
#include "LockHolderProcess.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <chrono>
#include <fcntl.h>
#include <functional>
#include <thread>
#include <unistd.h>

#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>

using namespace vexal::store;
using vexal::testing::filesIn;
using vexal::testing::FolderTest;
using vexal::testing::LockHolderProcess;
using vexal::testing::writeFile;
using namespace std::chrono_literals;

namespace {

class BookLockTest : public FolderTest {
protected:
    QString lockFile() const { return path + QStringLiteral(".lock"); }
};

TEST_F(BookLockTest, TheLockFileLiesBesideTheBookWhateverPathLeadsThere)
{
    EXPECT_EQ(BookLock::lockPathFor(path), lockFile());
    const QString roundabout = dir.path() + QStringLiteral("/sub/../VEXAL.DBZ");
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("sub")));
    EXPECT_EQ(BookLock::lockPathFor(roundabout), lockFile()) << "before the book exists";
    ASSERT_TRUE(writeFile(path, QByteArray()));
    EXPECT_EQ(BookLock::lockPathFor(roundabout), lockFile()) << "once it exists";
}

TEST_F(BookLockTest, ASecondHolderIsRefusedUntilTheFirstLetsGo)
{
    BookLock first(path);
    ASSERT_EQ(first.tryTake(), LockOutcome::Taken) << first.error().toStdString();
    EXPECT_TRUE(QFile::exists(lockFile()));

    BookLock second(path);
    EXPECT_EQ(second.tryTake(), LockOutcome::Held);
    EXPECT_TRUE(second.holder().known);
    EXPECT_EQ(second.holder().pid, QCoreApplication::applicationPid());
    EXPECT_FALSE(second.isTaken());

    first.release();
    EXPECT_FALSE(QFile::exists(lockFile()));
    EXPECT_EQ(second.tryTake(), LockOutcome::Taken);
}

TEST_F(BookLockTest, AnotherProcessHoldingItIsNamedAndWaitedForOnlyAsLongAsAsked)
{
    LockHolderProcess other(path);
    ASSERT_EQ(other.answer(), "taken");

    BookLock lock(path);
    EXPECT_EQ(lock.tryTake(), LockOutcome::Held);
    ASSERT_TRUE(lock.holder().known);
    EXPECT_EQ(lock.holder().pid, other.pid());
    EXPECT_EQ(lock.holder().application, QStringLiteral("vexal_lock_holder"));
    EXPECT_FALSE(lock.holder().host.isEmpty());
    EXPECT_TRUE(describeHolder(lock.holder()).contains(QString::number(other.pid())));

    QElapsedTimer waited;
    waited.start();
    EXPECT_EQ(lock.take(300ms), LockOutcome::Held);
    EXPECT_GE(waited.elapsed(), 290);
    EXPECT_LT(waited.elapsed(), 2000);
}

TEST_F(BookLockTest, AWaitingWriterGetsTheLockWhenTheHolderLetsGo)
{
    LockHolderProcess other(path);
    ASSERT_EQ(other.answer(), "taken");
    std::thread ending([&other] {
        std::this_thread::sleep_for(200ms);
        other.stop();
    });
    BookLock lock(path);
    const LockOutcome outcome = lock.take(5000ms);
    ending.join();
    EXPECT_EQ(outcome, LockOutcome::Taken);
}

TEST_F(BookLockTest, ALockLeftByAKilledProcessIsTakenOver)
{
    LockHolderProcess other(path);
    ASSERT_EQ(other.answer(), "taken");
    other.kill();
    ASSERT_TRUE(QFile::exists(lockFile())) << "a killed holder leaves its lock file";

    BookLock lock(path);
    EXPECT_EQ(lock.tryTake(), LockOutcome::Taken);
    LockHolderProcess next(path);
    EXPECT_TRUE(next.answer().startsWith("held ")) << next.answer().constData();
    lock.release();
    EXPECT_EQ(filesIn(dir.path()), QStringList()) << "nothing is left behind";
}

TEST_F(BookLockTest, ALockFileLeftHalfMadeIsTakenOverUnlessSomeoneHoldsItOpen)
{
    // Its maker died between creating the file and writing its contents.
    ASSERT_TRUE(writeFile(lockFile(), QByteArray()));
    {
        // A live process that has it open under the system's lock: it stays.
        const int fd = ::open(QFile::encodeName(lockFile()).constData(), O_RDONLY);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
        BookLock lock(path);
        EXPECT_EQ(lock.tryTake(), LockOutcome::Held);
        EXPECT_FALSE(lock.holder().known);
        EXPECT_EQ(describeHolder(lock.holder()), QStringLiteral("다른 프로그램"));
        ::close(fd);
    }
    BookLock lock(path);
    EXPECT_EQ(lock.tryTake(), LockOutcome::Taken);
    EXPECT_EQ(vexal::testing::readFile(lockFile()).split('\n').value(0).toLongLong(),
              QCoreApplication::applicationPid())
        << "the lock file now names this process";
}

TEST_F(BookLockTest, ALockThatCannotBeMadeFails)
{
    // The book's "folder" is a file: no lock file can be made there.
    const QString notAFolder = dir.filePath(QStringLiteral("plain"));
    ASSERT_TRUE(writeFile(notAFolder, "x"));
    BookLock lock(notAFolder + QStringLiteral("/VEXAL.DBZ"));
    EXPECT_EQ(lock.tryTake(), LockOutcome::Failed);
    EXPECT_TRUE(lock.error().contains(QStringLiteral("VEXAL.DBZ.lock"))) << lock.error().toStdString();
}

// A lock file that cannot be a lock is said as it is, not as a book in use.
TEST_F(BookLockTest, ALockFileThatCannotBeOneIsSaidAsItIs)
{
    const QByteArray name = QFile::encodeName(lockFile());
    const struct {
        const char *what;
        std::function<bool()> make;
        QString said;
    } cases[] = {
        {"folder", [&] { return QDir().mkdir(lockFile()); }, QStringLiteral("the lock file is a folder")},
        {"dangling link", [&] { return ::symlink("nowhere", name.constData()) == 0; },
         QStringLiteral("the lock file is a link that leads nowhere")},
        {"fifo", [&] { return ::mkfifo(name.constData(), 0600) == 0; },
         QStringLiteral("the lock file is no regular file")},
        {"unreadable",
         [&] {
             return ::geteuid() != 0 && writeFile(lockFile(), "1\n") && ::chmod(name.constData(), 0) == 0;
         },
         QStringLiteral("the lock file cannot be read")},
    };
    for (const auto &c : cases) {
        QFile::remove(lockFile());
        QDir().rmdir(lockFile());
        if (!c.make())
            continue; // the superuser reads any file
        BookLock lock(path);
        EXPECT_EQ(lock.take(100ms), LockOutcome::Failed) << c.what;
        EXPECT_TRUE(lock.error().contains(c.said)) << c.what << ": " << lock.error().toStdString();
        EXPECT_TRUE(lock.error().contains(lockFile())) << c.what;
    }
}

} // namespace
