#pragma once

#include <QString>

#include <chrono>
#include <memory>

class QLockFile;

namespace vexal::store {

// Who holds an address book's lock, as its lock file says.
struct LockHolder {
    bool known = false; // false when the lock file could not be read
    qint64 pid = 0;
    QString host;
    QString application;
};

enum class LockOutcome {
    Taken,  // this object holds the lock until release() or its end
    Held,   // another program holds it (see holder())
    Failed, // the lock file cannot be made, as in a folder without write access (see error())
};

// One writer at a time on an address book: a lock file beside the DBZ file ("Vexal.DBZ.lock"
// for "Vexal.DBZ"), kept by QLockFile. The program holds it for as long as it runs; the
// command-line companion's writers hold it while they write.
//
// A lock left behind by a program that was killed or crashed is taken over: the lock file
// names its owner's process and host, and a process that no longer runs (or a machine
// started again since) holds nothing. There is no age limit, since the program holds its lock
// for hours. A lock file that cannot be read (its owner died while making it) is removed when
// no live process has it open under the system's file lock.
class BookLock {
public:
    // The lock for the DBZ file `dbFileName` (which need not exist yet).
    explicit BookLock(const QString &dbFileName);
    ~BookLock();
    BookLock(const BookLock &) = delete;
    BookLock &operator=(const BookLock &) = delete;

    // The lock file of a DBZ file: beside it, its name followed by ".lock". The same file
    // reached by another path (relative, through "..") gives the same lock.
    static QString lockPathFor(const QString &dbFileName);

    // Takes the lock now or reports who holds it (the program at start: a second copy on the
    // same book is refused).
    LockOutcome tryTake();
    // Takes the lock, waiting up to `wait` for its holder to let go (the companion's writers).
    LockOutcome take(std::chrono::milliseconds wait);

    bool isTaken() const;
    void release();

    const QString &lockPath() const { return m_path; }
    // After Held: who holds it.
    const LockHolder &holder() const { return m_holder; }
    // After Failed: why, for the user.
    const QString &error() const { return m_error; }

private:
    LockOutcome takeWithin(std::chrono::milliseconds wait);
    bool removeUnreadableLock();

    QString m_path;
    std::unique_ptr<QLockFile> m_lock;
    LockHolder m_holder;
    QString m_error;
};

// "vexal(프로세스 1234, 호스트 host)" for a message; "다른 프로그램" when the holder is unknown.
QString describeHolder(const LockHolder &holder);

} // namespace vexal::store
