#include "store/BookLock.h"

#include "io/FileSystem.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QThread>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

#include <sys/stat.h>

namespace vexal::store {
namespace {

// How long a lock file must stay unreadable before it counts as left half made: its maker
// takes the system's file lock right after creating it and writes its contents next, far
// sooner than this.
constexpr std::chrono::milliseconds kHalfMadeLock{50};
// Between two attempts while waiting for the holder.
constexpr std::chrono::milliseconds kRetryPause{50};

// What is wrong with the lock file at `path` when it cannot be a lock at all, empty otherwise
// (a lock file another program holds is sound).
QString lockFileProblem(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat st { };
    if (::lstat(name.constData(), &st) != 0)
        return QString();
    if (S_ISLNK(st.st_mode) && ::stat(name.constData(), &st) != 0)
        return QStringLiteral("%1: the lock file is a link that leads nowhere (%2)")
            .arg(path, QFileInfo(path).symLinkTarget());
    if (S_ISDIR(st.st_mode))
        return QStringLiteral("%1: the lock file is a folder").arg(path);
    if (!S_ISREG(st.st_mode))
        return QStringLiteral("%1: the lock file is no regular file").arg(path);
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return QStringLiteral("%1: the lock file cannot be read (%2)").arg(path, io::errorText(errno));
    ::close(fd);
    return QString();
}

} // namespace

BookLock::BookLock(const QString &dbFileName)
    : m_path(lockPathFor(dbFileName)), m_lock(std::make_unique<QLockFile>(m_path))
{
    // The program holds its lock for as long as it runs: age says nothing about staleness,
    // only a holder that no longer runs does.
    m_lock->setStaleLockTime(0);
}

BookLock::~BookLock() = default; // QLockFile releases a lock it holds

QString BookLock::lockPathFor(const QString &dbFileName)
{
    const QFileInfo file(dbFileName);
    const QString canonical = file.canonicalFilePath();
    if (!canonical.isEmpty())
        return canonical + QStringLiteral(".lock");
    const QString folder = QFileInfo(file.absolutePath()).canonicalFilePath();
    return (folder.isEmpty() ? file.absolutePath() : folder) + QLatin1Char('/') + file.fileName()
        + QStringLiteral(".lock");
}

LockOutcome BookLock::tryTake()
{
    return takeWithin(std::chrono::milliseconds(0));
}

LockOutcome BookLock::take(std::chrono::milliseconds wait)
{
    return takeWithin(wait);
}

bool BookLock::isTaken() const
{
    return m_lock->isLocked();
}

void BookLock::release()
{
    m_lock->unlock();
}

LockOutcome BookLock::takeWithin(std::chrono::milliseconds wait)
{
    m_holder = LockHolder();
    m_error.clear();
    if (m_lock->isLocked())
        return LockOutcome::Taken;
    const QDeadlineTimer deadline(wait);
    bool halfMadeSeen = false;
    for (;;) {
        // A lock file that cannot be one is no sign of another program: said as it is. Looked
        // at first: reading a FIFO as a lock would wait for ever.
        if (const QString problem = lockFileProblem(m_path); !problem.isEmpty()) {
            m_error = problem;
            return LockOutcome::Failed;
        }
        if (m_lock->tryLock(0))
            return LockOutcome::Taken;
        if (m_lock->error() != QLockFile::LockFailedError) {
            m_error = m_lock->error() == QLockFile::PermissionError
                ? QStringLiteral("%1: no permission to create the lock file").arg(m_path)
                : QStringLiteral("%1: the lock file cannot be created").arg(m_path);
            return LockOutcome::Failed;
        }
        // Held by a live process (QLockFile has already taken over a dead one's lock), or a
        // lock file that names nobody.
        LockHolder holder;
        holder.known = m_lock->getLockInfo(&holder.pid, &holder.host, &holder.application);
        if (!holder.known && QFile::exists(m_path)) {
            if (!halfMadeSeen) {
                halfMadeSeen = true;
                QThread::msleep(static_cast<unsigned long>(kHalfMadeLock.count()));
                continue;
            }
            if (removeUnreadableLock()) {
                halfMadeSeen = false;
                continue;
            }
        }
        if (deadline.hasExpired()) {
            m_holder = holder;
            return LockOutcome::Held;
        }
        const qint64 left = deadline.remainingTime();
        QThread::msleep(static_cast<unsigned long>(qMin<qint64>(left, kRetryPause.count())));
    }
}

bool BookLock::removeUnreadableLock()
{
    // Still unreadable after the pause: its maker died between creating and filling it. The
    // removal takes the system's file lock first, so a lock file that a live process holds
    // open stays.
    LockHolder again;
    if (m_lock->getLockInfo(&again.pid, &again.host, &again.application))
        return false;
    return m_lock->removeStaleLockFile();
}

QString describeHolder(const LockHolder &holder)
{
    if (!holder.known)
        return QStringLiteral("다른 프로그램");
    const QString name = holder.application.isEmpty() ? QStringLiteral("어떤 프로그램") : holder.application;
    if (holder.host.isEmpty())
        return QStringLiteral("%1(프로세스 %2)").arg(name).arg(holder.pid);
    return QStringLiteral("%1(프로세스 %2, 호스트 %3)").arg(name).arg(holder.pid).arg(holder.host);
}

} // namespace vexal::store
