#include "TestBook.h"

#include "text/Cp949.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QTime>

#include <cstring>
#include <type_traits>

void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

void PrintTo(const QByteArray &b, std::ostream *os)
{
    *os << "bytes \"" << b.toPercentEncoding(" ,.-_[]()?@").toStdString() << '"';
}

namespace vexal::testing {

namespace {

// Sets errno and gives the failure value of a file system call.
template <typename T> T failWith(int error)
{
    errno = error;
    if constexpr (std::is_same_v<T, bool>)
        return false;
    else
        return static_cast<T>(-1);
}

} // namespace

int FaultyFileSystem::open(const QString &path, int flags, mode_t mode)
{
    const std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (!failReadsAfterOpening.isEmpty() && path.contains(failReadsAfterOpening))
        m_readsArmed = true;
    if (failOpenOnlyFor.isEmpty() || path.contains(failOpenOnlyFor)) {
        if (++opens == failOpenAt)
            return failWith<int>(failErrno);
    }
    return FileSystem::open(path, flags, mode);
}

ssize_t FaultyFileSystem::read(int fd, void *buffer, size_t size)
{
    {
        const std::lock_guard<std::recursive_mutex> lock(m_mutex);
        ++reads;
        if (failReadsAfterOpening.isEmpty() || m_readsArmed) {
            if (++m_armedReads == failReadAt)
                return failWith<ssize_t>(failErrno);
        }
    }
    const ssize_t n = FileSystem::read(fd, buffer, size);
    if (n > 0) {
        const std::lock_guard<std::recursive_mutex> lock(m_mutex);
        bytesRead += n;
    }
    return n;
}

ssize_t FaultyFileSystem::readCached(int fd, void *buffer, size_t size)
{
    if (uncached)
        return failWith<ssize_t>(EAGAIN);
    return read(fd, buffer, size);
}

ssize_t FaultyFileSystem::write(int fd, const void *buffer, size_t size)
{
    const std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (++writes == failWriteAt)
        return failWith<ssize_t>(failErrno);
    return FileSystem::write(fd, buffer, maxWrite && size > maxWrite ? maxWrite : size);
}

off_t FaultyFileSystem::seek(int fd, off_t offset, int whence)
{
    const std::lock_guard<std::recursive_mutex> lock(m_mutex);
    ++seeks;
    return FileSystem::seek(fd, offset, whence);
}

bool FaultyFileSystem::fsync(int fd)
{
    const std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (++fsyncs == failFsyncAt)
        return failWith<bool>(failErrno);
    return FileSystem::fsync(fd);
}

bool FaultyFileSystem::rename(const QString &from, const QString &to)
{
    const std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (++renames == failRenameAt)
        return failWith<bool>(failErrno);
    return FileSystem::rename(from, to);
}

bool FaultyFileSystem::syncFolder(const QString &folder)
{
    const std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (++folderSyncs == failFolderSyncAt)
        return failWith<bool>(failErrno);
    return FileSystem::syncFolder(folder);
}

qint64 FaultyFileSystem::freeBytes(const QString &folder)
{
    const std::lock_guard<std::recursive_mutex> lock(m_mutex);
    freeAskedFor = folder;
    return free == -2 ? FileSystem::freeBytes(folder) : free;
}

bool RenameRefused::rename(const QString &, const QString &)
{
    return failWith<bool>(EBUSY);
}

QDateTime fixedTime()
{
    return QDateTime(QDate(2000, 8, 5), QTime(14, 3, 9));
}

store::PersonRecord personNamed(const QString &name)
{
    store::PersonInput input = store::untouchedInput();
    input.Name = name;
    return store::buildPersonRecord(input, fixedTime()).record;
}

store::PersonRecord personWith(const QByteArray &plainName, int id)
{
    static const store::PersonRecord base = personNamed(QStringLiteral("x"));
    store::PersonRecord record = base;
    store::setPlainField(record, store::Field::Name, plainName);
    store::setPlainField(record, store::Field::Phone, QByteArray::number(id));
    return record;
}

int idOf(const store::PersonRecord &record)
{
    return store::plainField(record, store::Field::Phone).toInt();
}

store::PersonRecord numberedPerson(int i)
{
    store::PersonInput input = store::untouchedInput();
    input.Name = QStringLiteral("사람%1").arg(i);
    input.Phone = QStringLiteral("02-%1").arg(i);
    input.Memo = QStringLiteral("첫 줄\n둘째 줄 %1").arg(i);
    return store::buildPersonRecord(input, fixedTime()).record;
}

QByteArray bytesOf(const store::PersonRecord &record)
{
    return QByteArray(reinterpret_cast<const char *>(&record), store::kRecordSize);
}

store::PersonRecord recordFrom(const QByteArray &bytes, qint64 index)
{
    store::PersonRecord record;
    std::memcpy(&record, bytes.constData() + index * store::kRecordSize, sizeof record);
    return record;
}

std::vector<store::PersonRecord> recordsIn(const QByteArray &bytes)
{
    std::vector<store::PersonRecord> records;
    for (qint64 i = 0; i < bytes.size() / store::kRecordSize; ++i)
        records.push_back(recordFrom(bytes, i));
    return records;
}

QByteArray bookFrom(int count, const std::function<store::PersonRecord(int)> &record)
{
    QByteArray bytes;
    bytes.reserve(qsizetype(count) * store::kRecordSize);
    for (int i = 0; i < count; ++i)
        bytes += bytesOf(record(i));
    return bytes;
}

QByteArray bookOf(const QStringList &names)
{
    return bookFrom(int(names.size()), [&names](int i) { return personNamed(names.at(i)); });
}

QByteArray numberedBook(int count)
{
    return bookFrom(count, [](int i) { return personNamed(QStringLiteral("P%1").arg(i)); });
}

QByteArray bookWithIds(const std::vector<QByteArray> &names)
{
    return bookFrom(int(names.size()), [&names](int i) { return personWith(names[size_t(i)], i); });
}

QByteArray bookWithIdsNamed(const QStringList &names)
{
    return bookFrom(int(names.size()), [&names](int i) { return personWith(text::toCp949(names.at(i)), i); });
}

QByteArray peopleBook(int count)
{
    return bookFrom(count, [](int i) { return numberedPerson(i + 1); });
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

bool writePeople(const QString &path, int count)
{
    return writeFile(path, peopleBook(count));
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QStringList filesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

} // namespace vexal::testing
