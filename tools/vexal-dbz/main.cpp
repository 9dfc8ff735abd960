// vexal-dbz: the command-line companion of the address book. Counts, dumps as CSV, checks,
// adds to a DBZ file with the program's own rules, and moves people in and out as vCard and CSV.

#include "DbzCommand.h"

#include <QCoreApplication>
#include <QIODevice>
#include <QStringList>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <exception>
#include <unistd.h>

namespace {

// A standard stream as an unbuffered device whose failures carry the system's reason
// ("Broken pipe", "No space left on device").
class StreamDevice : public QIODevice {
public:
    explicit StreamDevice(int fd) : m_fd(fd) { open(QIODevice::WriteOnly | QIODevice::Unbuffered); }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 size) override
    {
        qint64 done = 0;
        while (done < size) {
            const ssize_t n = ::write(m_fd, data + done, static_cast<size_t>(size - done));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                setErrorString(QString::fromLocal8Bit(std::strerror(n < 0 ? errno : EIO)));
                return done > 0 ? done : -1;
            }
            done += n;
        }
        return done;
    }

private:
    int m_fd;
};

} // namespace

int main(int argc, char *argv[])
{
    // A reader that goes away (`vexal-dbz dump FILE | head`) ends the output with an error
    // message instead of a signal.
    std::signal(SIGPIPE, SIG_IGN);

    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("vexal-dbz"));

    StreamDevice out(STDOUT_FILENO);
    StreamDevice err(STDERR_FILENO);

    // Arguments are UTF-8, as everywhere on this system.
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromUtf8(argv[i]);

    try {
        return vexal::dbztool::runDbzCommand(args, &out, &err);
    } catch (const std::exception &e) {
        err.write(QByteArray("vexal-dbz: ") + e.what() + '\n');
        return vexal::dbztool::kExitFailed;
    }
}
