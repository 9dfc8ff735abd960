#pragma once

// Shared pieces of the store tests: a file system that counts calls and fails on demand,
// and small builders for records and DBZ files in a temporary folder.

#include "io/FileSystem.h"
#include "store/PersonRecord.h"
#include "store/RecordBuilder.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTime>

#include <cerrno>
#include <ostream>
#include <cstring>
#include <type_traits>

// Readable values in failure messages.
inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}
inline void PrintTo(const QByteArray &b, std::ostream *os)
{
    *os << "bytes \"" << b.toPercentEncoding(" ,.-_[]()?@").toStdString() << '"';
}

namespace vexal::testing {

// Counts every call and fails the N-th call (counting from 1) of a chosen kind with a chosen
// errno. Zero means "never fail".
class FaultyFileSystem : public io::FileSystem {
public:
    int opens = 0, reads = 0, writes = 0, seeks = 0, fsyncs = 0, renames = 0, folderSyncs = 0;
    qint64 bytesRead = 0;

    int failOpenAt = 0, failReadAt = 0, failWriteAt = 0, failFsyncAt = 0, failRenameAt = 0,
        failFolderSyncAt = 0;
    QString failOpenOnlyFor; // when set, only opens of paths containing this text count
    // When set, failReadAt counts only the reads after a path containing this text was opened.
    QString failReadsAfterOpening;
    int failErrno = ENOSPC;
    size_t maxWrite = 0;     // when set, a write takes at most this many bytes
    qint64 free = -2;        // -2: ask the real file system
    QString freeAskedFor;

    int open(const QString &path, int flags, mode_t mode) override
    {
        if (!failReadsAfterOpening.isEmpty() && path.contains(failReadsAfterOpening))
            m_readsArmed = true;
        if (failOpenOnlyFor.isEmpty() || path.contains(failOpenOnlyFor)) {
            if (++opens == failOpenAt)
                return fail<int>();
        }
        return FileSystem::open(path, flags, mode);
    }
    ssize_t read(int fd, void *buffer, size_t size) override
    {
        ++reads;
        if (failReadsAfterOpening.isEmpty() || m_readsArmed) {
            if (++m_armedReads == failReadAt)
                return fail<ssize_t>();
        }
        const ssize_t n = FileSystem::read(fd, buffer, size);
        if (n > 0)
            bytesRead += n;
        return n;
    }
    ssize_t write(int fd, const void *buffer, size_t size) override
    {
        if (++writes == failWriteAt)
            return fail<ssize_t>();
        return FileSystem::write(fd, buffer, maxWrite && size > maxWrite ? maxWrite : size);
    }
    off_t seek(int fd, off_t offset, int whence) override
    {
        ++seeks;
        return FileSystem::seek(fd, offset, whence);
    }
    bool fsync(int fd) override
    {
        if (++fsyncs == failFsyncAt)
            return fail<bool>();
        return FileSystem::fsync(fd);
    }
    bool rename(const QString &from, const QString &to) override
    {
        if (++renames == failRenameAt)
            return fail<bool>();
        return FileSystem::rename(from, to);
    }
    bool syncFolder(const QString &folder) override
    {
        if (++folderSyncs == failFolderSyncAt)
            return fail<bool>();
        return FileSystem::syncFolder(folder);
    }
    qint64 freeBytes(const QString &folder) override
    {
        freeAskedFor = folder;
        return free == -2 ? FileSystem::freeBytes(folder) : free;
    }

private:
    bool m_readsArmed = false;
    int m_armedReads = 0;

    template <typename T> T fail()
    {
        errno = failErrno;
        if constexpr (std::is_same_v<T, bool>)
            return false;
        else
            return static_cast<T>(-1);
    }
};

inline QDateTime fixedTime()
{
    return QDateTime(QDate(2000, 8, 5), QTime(14, 3, 9));
}

// A record as the add dialog stores it when only the name is typed.
inline store::PersonRecord personNamed(const QString &name)
{
    store::PersonInput input = store::untouchedInput();
    input.Name = name;
    return store::BuildPersonRecord(input, fixedTime()).record;
}

inline QByteArray bytesOf(const store::PersonRecord &record)
{
    return QByteArray(reinterpret_cast<const char *>(&record), store::kRecordSize);
}

inline store::PersonRecord recordFrom(const QByteArray &bytes, qint64 index = 0)
{
    store::PersonRecord record;
    std::memcpy(&record, bytes.constData() + index * store::kRecordSize, sizeof record);
    return record;
}

// The DBZ bytes of a book holding these names in this order.
inline QByteArray bookOf(const QStringList &names)
{
    QByteArray bytes;
    for (const QString &name : names)
        bytes += bytesOf(personNamed(name));
    return bytes;
}

// A book of `count` people named "P0", "P1", ...
inline QByteArray numberedBook(int count)
{
    QByteArray bytes;
    bytes.reserve(qsizetype(count) * store::kRecordSize);
    for (int i = 0; i < count; ++i)
        bytes += bytesOf(personNamed(QStringLiteral("P%1").arg(i)));
    return bytes;
}

// Fixture files are written directly: they are the tests' input, not the program's output.
inline bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

inline QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline QStringList filesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

} // namespace vexal::testing
