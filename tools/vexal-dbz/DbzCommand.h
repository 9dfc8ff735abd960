#pragma once

#include <QByteArray>
#include <QStringList>

class QIODevice;

// The commands of vexal-dbz, apart from the process around them so that they can be run
// in a test with any file system.
namespace vexal::dbztool {

enum ExitCode {
    kExitOk = 0,
    kExitFailed = 1, // refused, failed, or faults found by check
    kExitUsage = 2,  // the command line is wrong
    kExitBusy = 3,   // a writer found the book in use (its lock held) and changed nothing
    // a sync ended with both sides written but cards left for the next sync or cards the book
    // cannot take (each listed), at every sync until they are mended
    kExitNotInStep = 4,
};

// How long a writer (add, import) waits for the holder of the book's lock to let go.
constexpr int kLockWaitMilliseconds = 2000;

// Runs one command line (`args` without the program's name). Results go to `out`, messages
// to `err`, both UTF-8. Returns the exit status.
int runDbzCommand(const QStringList &args, QIODevice *out, QIODevice *err);

QByteArray usageText();

// For the commands: a line to `device`; a message "vexal-dbz: ..." to `err`; the same followed
// by the usage, returning kExitUsage.
void say(QIODevice *device, const QString &line);
void complain(QIODevice *err, const QString &message);
int usageError(QIODevice *err, const QString &message);

} // namespace vexal::dbztool
