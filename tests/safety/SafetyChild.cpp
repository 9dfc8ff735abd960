// Runs one writer on a working folder, to be killed or made to fail by the test that starts it.
//
//   vexal_safety_child <writer> <folder>
//
// Environment:
//   VEXAL_SAFETY_KILL=N   dies by SIGKILL just before the N-th file system call that can change
//                         what is on disk: open, write, fsync, close, rename, remove (the calls
//                         of a folder sync included)
//   VEXAL_SAFETY_TORN=1   when that call is a write, writes the first half of its bytes first
//   VEXAL_SAFETY_CHUNK=n  every write takes at most n bytes (a short write, which the writers
//                         must carry on after), so that one file is written in many calls
//
// Exit status: 10 done, 11 failed, 12 partial (see Writers.h), 2 for a wrong command line.
// Before dying it writes one line to stderr naming the call ("write 7 Temporary.tmp"); when it
// finishes, stdout gets "<outcome> <calls>" and the writer's report.

#include "Writers.h"
#include "io/FileSystem.h"

#include <QDir>
#include <QFileInfo>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <unistd.h>

namespace {

using vexal::io::FileSystem;

class KillingFileSystem : public FileSystem {
public:
    int killAt = 0;
    bool torn = false;
    size_t chunk = 0;
    int calls = 0;

    int open(const QString &path, int flags, mode_t mode) override
    {
        point("open", path);
        const int fd = FileSystem::open(path, flags, mode);
        if (fd >= 0)
            m_paths[fd] = path;
        return fd;
    }

    ssize_t write(int fd, const void *buffer, size_t size) override
    {
        if (++calls == killAt) {
            if (torn && size > 1)
                FileSystem::write(fd, buffer, size / 2);
            die("write", pathOf(fd));
        }
        return FileSystem::write(fd, buffer, chunk && size > chunk ? chunk : size);
    }

    bool fsync(int fd) override
    {
        point("fsync", pathOf(fd));
        return FileSystem::fsync(fd);
    }

    bool close(int fd) override
    {
        point("close", pathOf(fd));
        m_paths.erase(fd);
        return FileSystem::close(fd);
    }

    bool rename(const QString &from, const QString &to) override
    {
        point("rename", from + QStringLiteral(" -> ") + to);
        return FileSystem::rename(from, to);
    }

    bool remove(const QString &path) override
    {
        point("remove", path);
        return FileSystem::remove(path);
    }

private:
    QString pathOf(int fd) const
    {
        const auto it = m_paths.find(fd);
        return it == m_paths.end() ? QStringLiteral("?") : it->second;
    }

    void point(const char *kind, const QString &what)
    {
        if (++calls == killAt)
            die(kind, what);
    }

    [[noreturn]] void die(const char *kind, const QString &what)
    {
        const QByteArray line =
            QByteArray(kind) + ' ' + QByteArray::number(calls) + ' ' + what.toUtf8() + '\n';
        ssize_t unused = ::write(STDERR_FILENO, line.constData(), static_cast<size_t>(line.size()));
        (void)unused;
        ::kill(::getpid(), SIGKILL);
        std::abort(); // not reached
    }

    std::map<int, QString> m_paths;
};

int envNumber(const char *name)
{
    const char *value = std::getenv(name);
    return value ? std::atoi(value) : 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <writer> <folder>\n", argv[0]);
        return 2;
    }
    const vexal::safety::Writer *writer = vexal::safety::writerNamed(QString::fromLocal8Bit(argv[1]));
    if (!writer || !QDir::setCurrent(QString::fromLocal8Bit(argv[2]))) {
        std::fprintf(stderr, "no writer %s or no folder %s\n", argv[1], argv[2]);
        return 2;
    }

    KillingFileSystem killing;
    killing.killAt = envNumber("VEXAL_SAFETY_KILL");
    killing.torn = envNumber("VEXAL_SAFETY_TORN") != 0;
    killing.chunk = static_cast<size_t>(envNumber("VEXAL_SAFETY_CHUNK"));
    const bool seam = killing.killAt > 0 || killing.chunk > 0;
    FileSystem *previous = seam ? FileSystem::install(&killing) : nullptr;

    const vexal::safety::WriterRun run = writer->run();

    if (seam)
        FileSystem::install(previous);
    std::printf("%s %d\n%s\n", vexal::safety::outcomeName(run.outcome), killing.calls,
                run.message.toUtf8().constData());
    switch (run.outcome) {
    case vexal::safety::Outcome::Done:
        return 10;
    case vexal::safety::Outcome::Failed:
        return 11;
    case vexal::safety::Outcome::Partial:
        return 12;
    }
    return 11;
}
