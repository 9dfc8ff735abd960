#include "io/AtomicFile.h"

#include "io/FileSystem.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>

#include <sys/stat.h>

namespace vexal::io {
namespace {

constexpr qsizetype kBufferSize = 1 << 20;

mode_t modeFor(const QString &target)
{
    struct stat st { };
    if (::stat(QFile::encodeName(target).constData(), &st) == 0)
        return st.st_mode & 0777;
    return 0600; // an address book is personal data
}

} // namespace

QString linkTarget(const QString &path)
{
    QString current = path;
    for (int hops = 0; hops < 40; ++hops) {
        const QFileInfo info(current);
        if (!info.isSymLink())
            return current;
        current = info.symLinkTarget();
    }
    return current; // a loop of links: opening it fails and is reported
}

AtomicFile::AtomicFile(const QString &target, const QString &tempPath)
    : m_named(target), m_target(linkTarget(target)),
      m_tempPath(tempPath.isEmpty() ? m_target + QStringLiteral(".new") : tempPath)
{
    // A target that is a link (into a synchronised folder, say) stays a link: the file it
    // leads to is replaced, by a temporary file beside that file so that the rename stays
    // within one file system.
    if (m_target != target && !tempPath.isEmpty())
        m_tempPath = folderOf(m_target) + QLatin1Char('/') + QFileInfo(tempPath).fileName();
}

AtomicFile::~AtomicFile()
{
    discard();
}

Status AtomicFile::fail(const QString &step, int error)
{
    m_failed = true;
    const QString message =
        QStringLiteral("%1: %2 (%3)").arg(m_stream ? m_target : m_tempPath, step, errorText(error));
    discard();
    return Status::failure(message);
}

Status AtomicFile::open()
{
    FileSystem &fs = FileSystem::current();
    // Through its links: /dev/stdout leads to a pipe that has no name of its own.
    if (isOtherThanRegularFile(m_named)) {
        if (!m_streamAllowed) {
            m_failed = true;
            return Status::failure(QStringLiteral("%1: %2").arg(m_named, errorText(kNotRegularFile)));
        }
        // Written into as it is: the temporary file and the rename have no meaning here.
        m_stream = true;
        m_target = m_named;
        m_tempPath.clear();
        m_fd = fs.openStream(m_named, O_WRONLY);
        if (m_fd < 0) {
            m_failed = true;
            return Status::failure(QStringLiteral("%1: %2").arg(m_named, errorText(errno)));
        }
        return Status::success();
    }
    m_fd = fs.open(m_tempPath, O_WRONLY | O_CREAT | O_TRUNC, m_modeSet ? m_mode : modeFor(m_target));
    if (m_fd < 0) {
        const int error = errno;
        m_fd = -1;
        m_failed = true;
        return Status::failure(QStringLiteral("%1: %2").arg(m_tempPath, errorText(error)));
    }
    // A temporary file that was there already keeps its own bits through the open.
    if (m_modeSet && ::fchmod(m_fd, m_mode) != 0)
        return fail(QStringLiteral("chmod"), errno);
    m_buffer.reserve(kBufferSize);
    return Status::success();
}

Status AtomicFile::writeAll(const char *data, qint64 size)
{
    FileSystem &fs = FileSystem::current();
    while (size > 0) {
        const ssize_t n = fs.write(m_fd, data, static_cast<size_t>(size));
        if (n <= 0)
            return fail(QStringLiteral("write"), n < 0 ? errno : ENOSPC);
        data += n;
        size -= n;
    }
    return Status::success();
}

Status AtomicFile::flushBuffer()
{
    const Status s = writeAll(m_buffer.constData(), m_buffer.size());
    m_buffer.resize(0); // keeps the buffer's memory for the next block
    return s;
}

Status AtomicFile::write(const char *data, qint64 size)
{
    if (m_fd < 0 || m_failed)
        return Status::failure(QStringLiteral("%1: 열려 있지 않습니다").arg(m_tempPath));
    if (m_buffer.size() + size > kBufferSize) {
        if (Status s = flushBuffer(); !s)
            return s;
    }
    if (size >= kBufferSize)
        return writeAll(data, size); // large pieces go straight to the file
    m_buffer.append(data, static_cast<qsizetype>(size));
    return Status::success();
}

Status AtomicFile::commit(const std::function<Status()> &beforeRename)
{
    if (m_fd < 0 || m_failed)
        return Status::failure(QStringLiteral("%1: 열려 있지 않습니다").arg(m_tempPath));
    if (Status s = flushBuffer(); !s)
        return s;
    FileSystem &fs = FileSystem::current();
    if (m_stream) {
        const int fd = m_fd;
        m_fd = -1;
        if (!fs.close(fd))
            return fail(QStringLiteral("close"), errno);
        return Status::success();
    }
    if (!fs.fsync(m_fd))
        return fail(QStringLiteral("fsync"), errno);
    const int fd = m_fd;
    m_fd = -1;
    if (!fs.close(fd))
        return fail(QStringLiteral("close"), errno);
    if (beforeRename) {
        if (Status s = beforeRename(); !s) {
            m_failed = true;
            discard();
            return s;
        }
    }
    if (!fs.rename(m_tempPath, m_target)) {
        const Status s = fail(QStringLiteral("rename"), errno);
        return Status::replaceRefused(s.message());
    }
    m_tempPath.clear();
    // Syncing the folder makes the rename itself durable. The new content is in place and
    // complete by now whatever this returns, so the write counts as done: reporting it as
    // failed would make the caller believe the old file is still there.
    fs.syncFolder(folderOf(m_target));
    return Status::success();
}

void AtomicFile::discard()
{
    FileSystem &fs = FileSystem::current();
    if (m_fd >= 0) {
        fs.close(m_fd);
        m_fd = -1;
    }
    if (!m_tempPath.isEmpty()) {
        const int saved = errno;
        fs.remove(m_tempPath);
        errno = saved;
        m_tempPath.clear();
    }
    m_buffer.clear();
}

Status writeFileAtomically(const QString &path, const QByteArray &data)
{
    AtomicFile file(path);
    if (Status s = file.open(); !s)
        return s;
    if (Status s = file.write(data); !s)
        return s;
    return file.commit();
}

Status readWholeFile(const QString &path, QByteArray *data, bool *missing, qint64 mostBytes)
{
    FileSystem &fs = FileSystem::current();
    data->clear();
    if (missing)
        *missing = false;
    const int fd = fs.open(path, O_RDONLY);
    if (fd < 0) {
        const int error = errno;
        if (error == ENOENT && missing) {
            *missing = true;
            return Status::success();
        }
        return Status::failure(QStringLiteral("%1: %2").arg(path, errorText(error)));
    }
    const auto tooLarge = [&] {
        fs.close(fd);
        data->clear();
        return Status::failure(
            QStringLiteral("%1: 파일이 너무 큽니다 (%2 MiB까지 읽습니다)").arg(path).arg(mostBytes >> 20));
    };
    if (identityOf(fd).size > mostBytes)
        return tooLarge();
    char buffer[65536];
    for (;;) {
        const ssize_t n = fs.read(fd, buffer, sizeof buffer);
        if (n < 0) {
            const int error = errno;
            fs.close(fd);
            return Status::failure(QStringLiteral("%1: %2").arg(path, errorText(error)));
        }
        if (n == 0)
            break;
        if (data->size() + n > mostBytes)
            return tooLarge(); // the file grew while it was read
        data->append(buffer, n);
    }
    fs.close(fd);
    return Status::success();
}

} // namespace vexal::io
