#pragma once

// What the tests of every area share, with no test framework in it: records and DBZ files of
// named people, reading them back, raw file access for fixtures, and a file system that counts
// calls and fails on demand.

#include "io/FileSystem.h"
#include "store/PersonRecord.h"
#include "store/RecordBuilder.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <cerrno>
#include <functional>
#include <mutex>
#include <ostream>
#include <vector>

// Readable values in failure messages.
void PrintTo(const QString &s, std::ostream *os);
void PrintTo(const QByteArray &b, std::ostream *os);

namespace vexal::testing {

// Counts every call and fails the N-th call (counting from 1) of a chosen kind with a chosen
// errno. Zero means "never fail"; with no failure chosen it only counts.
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
    bool uncached = false; // readCached() finds nothing in memory; otherwise it is read()
    size_t maxWrite = 0;   // when set, a write takes at most this many bytes
    qint64 free = -2;      // -2: ask the real file system
    QString freeAskedFor;

    int open(const QString &path, int flags, mode_t mode) override;
    ssize_t read(int fd, void *buffer, size_t size) override;
    ssize_t readCached(int fd, void *buffer, size_t size) override;
    ssize_t write(int fd, const void *buffer, size_t size) override;
    off_t seek(int fd, off_t offset, int whence) override;
    bool fsync(int fd) override;
    bool rename(const QString &from, const QString &to) override;
    bool syncFolder(const QString &folder) override;
    qint64 freeBytes(const QString &folder) override;

private:
    bool m_readsArmed = false;
    int m_armedReads = 0;
    std::recursive_mutex
        m_mutex; // the counts, for calls from two threads at once (and a call within another)
};

// Refuses every rename, as when another program holds the DBZ file.
class RenameRefused : public io::FileSystem {
public:
    bool rename(const QString &from, const QString &to) override;
};

// The time the fixtures' records are stamped with.
QDateTime fixedTime();

// A record as the add dialog stores it when only the name is typed.
store::PersonRecord personNamed(const QString &name);

// A full record with this plain name and `id` as its phone number.
store::PersonRecord personWith(const QByteArray &plainName, int id);
int idOf(const store::PersonRecord &record);

// The window tests' people: "사람<i>", phone number "02-<i>", a memo of two lines ending in i.
store::PersonRecord numberedPerson(int i);

QByteArray bytesOf(const store::PersonRecord &record);
store::PersonRecord recordFrom(const QByteArray &bytes, qint64 index = 0);
// Every whole record of a DBZ file's bytes, in file order.
std::vector<store::PersonRecord> recordsIn(const QByteArray &bytes);

// The DBZ bytes of `count` records, the i-th (from 0) made by record(i).
QByteArray bookFrom(int count, const std::function<store::PersonRecord(int)> &record);
// A book holding these names in this order.
QByteArray bookOf(const QStringList &names);
// A book of `count` people named "P0", "P1", ...
QByteArray numberedBook(int count);
// The records with these plain names, the i-th with id i.
QByteArray bookWithIds(const std::vector<QByteArray> &names);
// The same for names given as text (stored as CP949).
QByteArray bookWithIdsNamed(const QStringList &names);
// A book of `count` window-test people, numberedPerson(1) .. numberedPerson(count).
QByteArray peopleBook(int count);

// Fixture files are written directly: they are the tests' input, not the program's output.
bool writeFile(const QString &path, const QByteArray &bytes);
// Writes peopleBook(count) to `path`.
bool writePeople(const QString &path, int count);
// The file's bytes; empty when it cannot be read.
QByteArray readFile(const QString &path);
// The names of the files in `folder`, hidden ones included, sorted.
QStringList filesIn(const QString &folder);

} // namespace vexal::testing
