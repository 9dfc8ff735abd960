#pragma once

#include <QByteArray>
#include <QString>

#include <sys/types.h>

// The thin layer under every file the program reads and writes. All access to the disk goes
// through the current FileSystem so that tests can make any single step fail (a full disk,
// a failing fsync, a rename that is refused) and see that no data is lost. Calls may come from
// two threads at once: the start-up count shares the reading of a large file with another.
namespace vexal::io {

class FileSystem {
public:
    virtual ~FileSystem() = default;

    // POSIX-like calls: -1 (or false) with errno set on failure.
    // Opens a regular file (or a link to one), or a folder with O_DIRECTORY; anything else
    // (a FIFO, a device, a socket) is refused at once with errno kNotRegularFile, a folder
    // opened as a file with EISDIR.
    virtual int open(const QString &path, int flags, mode_t mode = 0644);
    // Opens whatever `path` names, waiting as the system does (a FIFO until its other end
    // opens): for output written as a stream into a pipe or a device.
    virtual int openStream(const QString &path, int flags, mode_t mode = 0644);
    virtual ssize_t read(int fd, void *buffer, size_t size);
    // A read of what the system has in memory already: -1 with EAGAIN where it would wait for
    // the disk. Where the system cannot tell, a plain read.
    virtual ssize_t readCached(int fd, void *buffer, size_t size);
    virtual ssize_t write(int fd, const void *buffer, size_t size);
    virtual off_t seek(int fd, off_t offset, int whence);
    virtual bool fsync(int fd);
    virtual bool close(int fd);
    virtual bool rename(const QString &from, const QString &to);
    virtual bool remove(const QString &path);
    virtual bool syncFolder(const QString &folder);
    // Free bytes available to the user on the file system holding `folder`, -1 when unknown.
    virtual qint64 freeBytes(const QString &folder);
    // Size of a file in bytes, -1 when it cannot be read.
    virtual qint64 fileSize(const QString &path);

    // The file system in use; a test may install its own and must restore the previous one.
    static FileSystem &current();
    static FileSystem *install(FileSystem *fs);
};

// Installs a file system for the lifetime of the object (tests).
class ScopedFileSystem {
public:
    explicit ScopedFileSystem(FileSystem *fs) : m_previous(FileSystem::install(fs)) { }
    ~ScopedFileSystem() { FileSystem::install(m_previous); }
    ScopedFileSystem(const ScopedFileSystem &) = delete;
    ScopedFileSystem &operator=(const ScopedFileSystem &) = delete;

private:
    FileSystem *m_previous;
};

// Which file a name leads to and how it stood: the same device, inode, size and time of the
// last change mean nobody replaced or wrote it in between. Read straight from the system, not
// through the FileSystem layer: looking changes nothing on disk.
struct FileIdentity {
    bool exists = false;
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = 0;
    qint64 changedSeconds = 0;
    qint64 changedNanoseconds = 0;

    bool operator==(const FileIdentity &other) const;
    bool operator!=(const FileIdentity &other) const { return !(*this == other); }
};
// The file open as `fd`.
FileIdentity identityOf(int fd);
// The file `path` names now (exists false when there is none).
FileIdentity identityOf(const QString &path);

// The errno of an open refused because the name leads to no regular file.
constexpr int kNotRegularFile = -2;

// Whether `path` (through its links) names something that exists and is not a regular file.
bool isOtherThanRegularFile(const QString &path);

// The text of errno for messages: "No space left on device" and the like, and kNotRegularFile.
QString errorText(int error);

// The folder that holds `path` ("." for a bare name).
QString folderOf(const QString &path);

} // namespace vexal::io
