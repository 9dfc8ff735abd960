#pragma once

#include "io/Status.h"

#include <QByteArray>
#include <QString>

#include <functional>

#include <sys/types.h>

namespace vexal::io {

// Writes a complete new version of a file beside it and puts it in place in one step:
// the data goes to a temporary file in the same folder, is flushed to disk, renamed over the
// target, and the folder is synced. Until commit() succeeds the target is untouched; a
// failure at any step leaves it as it was and removes the temporary file. A target that is a
// symbolic link stays one: the file it leads to is replaced, from a temporary file beside it.
class AtomicFile {
public:
    // `tempPath` defaults to the target's name with ".new" appended.
    explicit AtomicFile(const QString &target, const QString &tempPath = QString());
    ~AtomicFile();
    AtomicFile(const AtomicFile &) = delete;
    AtomicFile &operator=(const AtomicFile &) = delete;

    // Called before open(): the new file gets exactly these permission bits, also when the
    // target or a temporary file left behind has others. Without it the new file takes the
    // target's own bits, or 0600 when there is no target yet.
    void setMode(mode_t mode)
    {
        m_mode = mode;
        m_modeSet = true;
    }

    // Called before open(): a target that exists and is not a regular file (a pipe, a device
    // such as /dev/stdout) is written into as a stream, never replaced. Without it such a
    // target is refused by open().
    void allowStreamTarget() { m_streamAllowed = true; }

    // Refuses a target that exists and is not a regular file (unless allowStreamTarget()).
    Status open();
    Status write(const char *data, qint64 size);
    Status write(const QByteArray &data) { return write(data.constData(), data.size()); }
    // `beforeRename` (when given) runs when the new file is complete and synced, just before it
    // is renamed over the target: a failure it returns drops the new file and is returned.
    Status commit(const std::function<Status()> &beforeRename = {});
    // Drops the temporary file; the target stays as it was.
    void discard();

    const QString &target() const { return m_target; }
    const QString &tempPath() const { return m_tempPath; }

private:
    Status writeAll(const char *data, qint64 size);
    Status flushBuffer();
    Status fail(const QString &step, int error);

    QString m_named; // the target as given, perhaps a link
    QString m_target;
    QString m_tempPath;
    int m_fd = -1;
    mode_t m_mode = 0;
    bool m_modeSet = false;
    QByteArray m_buffer;
    bool m_failed = false;
    bool m_streamAllowed = false;
    bool m_stream = false; // writing straight into the target
};

// Replaces `path` by `data` through an AtomicFile.
Status writeFileAtomically(const QString &path, const QByteArray &data);

// The file a symbolic link leads to, through every link on the way; `path` itself when it is
// no link. A link that leads nowhere yet gives the path it names. This is the file an
// AtomicFile of `path` replaces.
QString linkTarget(const QString &path);

// The most readWholeFile() reads unless told otherwise.
constexpr qint64 kMostWholeFileBytes = 64 << 20;

// Reads a whole small file. A missing file gives an empty result with `*missing` set. A file
// larger than `mostBytes` is refused with a message saying so, and nothing is read.
Status readWholeFile(const QString &path, QByteArray *data, bool *missing = nullptr,
                     qint64 mostBytes = kMostWholeFileBytes);

} // namespace vexal::io
