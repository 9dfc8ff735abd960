#pragma once

// Another process holding an address book's lock, for the tests of the lock and of its users.
// The test program must be given the holder's path as VEXAL_LOCK_HOLDER.

#include <QByteArray>
#include <QFile>
#include <QString>

#include <csignal>
#include <cstdio>
#include <unistd.h>

#include <sys/wait.h>

namespace vexal::testing {

class LockHolderProcess {
public:
    // Starts the holder on `dbzFile` and waits for its answer ("taken", "held <pid>", ...).
    explicit LockHolderProcess(const QString &dbzFile)
    {
        int in[2], out[2];
        if (::pipe(in) != 0 || ::pipe(out) != 0)
            return;
        const QByteArray program = VEXAL_LOCK_HOLDER;
        const QByteArray file = QFile::encodeName(dbzFile);
        m_pid = ::fork();
        if (m_pid == 0) {
            ::dup2(in[0], STDIN_FILENO);
            ::dup2(out[1], STDOUT_FILENO);
            ::close(in[0]);
            ::close(in[1]);
            ::close(out[0]);
            ::close(out[1]);
            ::execl(program.constData(), program.constData(), file.constData(), static_cast<char *>(nullptr));
            ::_exit(127);
        }
        ::close(in[0]);
        ::close(out[1]);
        m_input = in[1];
        char c;
        while (::read(out[0], &c, 1) == 1 && c != '\n')
            m_answer += c;
        ::close(out[0]);
    }
    ~LockHolderProcess() { stop(); }
    LockHolderProcess(const LockHolderProcess &) = delete;
    LockHolderProcess &operator=(const LockHolderProcess &) = delete;

    const QByteArray &answer() const { return m_answer; }
    pid_t pid() const { return m_pid; }

    // Lets go of the lock the ordinary way and waits for the end.
    void stop()
    {
        if (m_input >= 0) {
            ::close(m_input);
            m_input = -1;
        }
        reap();
    }

    // Kills the holder, as a crash would, and waits for it: the lock file stays behind.
    void kill()
    {
        if (m_pid > 0)
            ::kill(m_pid, SIGKILL);
        stop();
    }

private:
    void reap()
    {
        if (m_pid > 0) {
            int status = 0;
            ::waitpid(m_pid, &status, 0);
            m_pid = -1;
        }
    }

    pid_t m_pid = -1;
    int m_input = -1;
    QByteArray m_answer;
};

} // namespace vexal::testing
