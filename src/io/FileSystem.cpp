#include "io/FileSystem.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/uio.h>

namespace vexal::io {
namespace {

QByteArray native(const QString &path)
{
    return QFile::encodeName(path);
}

FileSystem g_real;
FileSystem *g_current = &g_real;

} // namespace

bool isOtherThanRegularFile(const QString &path)
{
    struct stat st { };
    return ::stat(native(path).constData(), &st) == 0 && !S_ISREG(st.st_mode);
}

int FileSystem::open(const QString &path, int flags, mode_t mode)
{
    // A folder is opened only as one; anything else must be a regular file (or lead to one).
    // The open does not wait (a FIFO would block it until a writer came), and what is not a
    // regular file is closed again at once.
    if (flags & (O_DIRECTORY | O_TMPFILE))
        return openStream(path, flags, mode);
    const int fd = openStream(path, flags | O_NONBLOCK, mode);
    if (fd < 0) {
        if (errno == ENXIO && isOtherThanRegularFile(path))
            errno = kNotRegularFile; // a FIFO opened to write while nobody reads it
        return fd;
    }
    struct stat st { };
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        const int error = S_ISDIR(st.st_mode) ? EISDIR : kNotRegularFile;
        ::close(fd);
        errno = error;
        return -1;
    }
    if (!(flags & O_NONBLOCK))
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

int FileSystem::openStream(const QString &path, int flags, mode_t mode)
{
    int fd;
    do {
        fd = ::open(native(path).constData(), flags | O_CLOEXEC, mode);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

ssize_t FileSystem::read(int fd, void *buffer, size_t size)
{
    ssize_t n;
    do {
        n = ::read(fd, buffer, size);
    } while (n < 0 && errno == EINTR);
    return n;
}

ssize_t FileSystem::readCached(int fd, void *buffer, size_t size)
{
#ifdef RWF_NOWAIT
    iovec piece{buffer, size};
    ssize_t n;
    do {
        n = ::preadv2(fd, &piece, 1, -1, RWF_NOWAIT); // -1: from the file's position, moving it
    } while (n < 0 && errno == EINTR);
    if (n >= 0 || errno != EOPNOTSUPP)
        return n;
#endif
    return read(fd, buffer, size);
}

ssize_t FileSystem::write(int fd, const void *buffer, size_t size)
{
    ssize_t n;
    do {
        n = ::write(fd, buffer, size);
    } while (n < 0 && errno == EINTR);
    return n;
}

off_t FileSystem::seek(int fd, off_t offset, int whence)
{
    return ::lseek(fd, offset, whence);
}

bool FileSystem::fsync(int fd)
{
    // A failed fsync is final: the data may be gone, so it is never retried as if it worked.
    return ::fsync(fd) == 0;
}

bool FileSystem::close(int fd)
{
    return ::close(fd) == 0;
}

bool FileSystem::rename(const QString &from, const QString &to)
{
    return ::rename(native(from).constData(), native(to).constData()) == 0;
}

bool FileSystem::remove(const QString &path)
{
    return ::unlink(native(path).constData()) == 0;
}

bool FileSystem::syncFolder(const QString &folder)
{
    const int fd = open(folder, O_RDONLY | O_DIRECTORY);
    if (fd < 0)
        return false;
    const bool ok = fsync(fd);
    const int saved = errno;
    close(fd);
    errno = saved;
    return ok;
}

qint64 FileSystem::freeBytes(const QString &folder)
{
    struct statvfs st { };
    if (::statvfs(native(folder).constData(), &st) != 0)
        return -1;
    return static_cast<qint64>(st.f_bavail) * static_cast<qint64>(st.f_frsize);
}

qint64 FileSystem::fileSize(const QString &path)
{
    struct stat st { };
    if (::stat(native(path).constData(), &st) != 0)
        return -1;
    return static_cast<qint64>(st.st_size);
}

FileSystem &FileSystem::current()
{
    return *g_current;
}

FileSystem *FileSystem::install(FileSystem *fs)
{
    FileSystem *previous = g_current;
    g_current = fs ? fs : &g_real;
    return previous;
}

namespace {

FileIdentity identityFrom(const struct stat &st)
{
    FileIdentity id;
    id.exists = true;
    id.device = static_cast<quint64>(st.st_dev);
    id.inode = static_cast<quint64>(st.st_ino);
    id.size = static_cast<qint64>(st.st_size);
    id.changedSeconds = static_cast<qint64>(st.st_mtim.tv_sec);
    id.changedNanoseconds = static_cast<qint64>(st.st_mtim.tv_nsec);
    return id;
}

} // namespace

bool FileIdentity::operator==(const FileIdentity &other) const
{
    if (exists != other.exists)
        return false;
    return !exists
        || (device == other.device && inode == other.inode && size == other.size
            && changedSeconds == other.changedSeconds && changedNanoseconds == other.changedNanoseconds);
}

FileIdentity identityOf(int fd)
{
    struct stat st { };
    return fd >= 0 && ::fstat(fd, &st) == 0 ? identityFrom(st) : FileIdentity();
}

FileIdentity identityOf(const QString &path)
{
    struct stat st { };
    return ::stat(native(path).constData(), &st) == 0 ? identityFrom(st) : FileIdentity();
}

QString errorText(int error)
{
    if (error == kNotRegularFile)
        return QStringLiteral("일반 파일이 아닙니다 (FIFO나 장치 따위)");
    return QString::fromLocal8Bit(std::strerror(error));
}

QString folderOf(const QString &path)
{
    const QString dir = QFileInfo(path).path();
    return dir.isEmpty() ? QStringLiteral(".") : dir;
}

} // namespace vexal::io
