#pragma once

// A CardDAV server for the sync tests and the sync benchmark, started on 127.0.0.1 with a free
// port and a storage folder of its own: Radicale (plain htpasswd login, user "alice", password
// "secret", one address book "contacts") or Xandikos (no login). No test framework in it.

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QUrl>

namespace vexal::testing {

enum class ServerKind { Radicale, Xandikos };

inline const char *programOf(ServerKind kind)
{
    return kind == ServerKind::Radicale ? "radicale" : "xandikos";
}

// Writes a small file of the server's storage; false when it cannot.
inline bool writeServerFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// The Radicale address book `name` of user alice in the storage folder `folder`, made when it
// is missing (the server may run already: Radicale reads its storage at each request); the
// folder of its cards.
inline QString makeRadicaleBook(const QString &folder, const QString &name)
{
    const QString book = folder + QStringLiteral("/store/collection-root/alice/") + name;
    QDir().mkpath(book);
    writeServerFile(book + QStringLiteral("/.Radicale.props"), "{\"tag\": \"VADDRESSBOOK\"}");
    return book;
}

// One server with its storage, stopped when the test ends.
class DavServer {
public:
    DavServer(ServerKind kind, const QString &folder) : m_kind(kind), m_folder(folder) { }
    ~DavServer() { stop(); }

    bool installed() const
    {
        return !QStandardPaths::findExecutable(QLatin1String(programOf(m_kind))).isEmpty();
    }

    // Starts the server (again, on the same storage and port); false when it does not listen
    // within ten seconds.
    bool start()
    {
        if (m_port == 0) {
            QTcpServer probe;
            probe.listen(QHostAddress::LocalHost, 0);
            m_port = probe.serverPort();
        }
        QStringList args;
        if (m_kind == ServerKind::Radicale) {
            makeRadicaleBook(m_folder, QStringLiteral("contacts"));
            writeServerFile(m_folder + QStringLiteral("/users"), "alice:secret\n");
            args << QStringLiteral("--config") << QString() << QStringLiteral("--server-hosts")
                 << QStringLiteral("127.0.0.1:%1").arg(m_port)
                 << QStringLiteral("--storage-filesystem-folder") << m_folder + QStringLiteral("/store")
                 << QStringLiteral("--auth-type") << QStringLiteral("htpasswd")
                 << QStringLiteral("--auth-htpasswd-filename") << m_folder + QStringLiteral("/users")
                 << QStringLiteral("--auth-htpasswd-encryption") << QStringLiteral("plain")
                 << QStringLiteral("--logging-level") << QStringLiteral("warning");
        } else {
            args << QStringLiteral("-d") << m_folder + QStringLiteral("/store")
                 << QStringLiteral("--defaults") << QStringLiteral("-l") << QStringLiteral("127.0.0.1")
                 << QStringLiteral("-p") << QString::number(m_port);
        }
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        m_process.start(QLatin1String(programOf(m_kind)), args);
        if (!m_process.waitForStarted(5000))
            return false;
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < 10000) {
            QTcpSocket socket;
            socket.connectToHost(QHostAddress::LocalHost, m_port);
            if (socket.waitForConnected(200))
                return true;
            if (m_process.state() != QProcess::Running)
                return false;
            QThread::msleep(100);
        }
        return false;
    }

    void stop()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.terminate();
        if (!m_process.waitForFinished(5000)) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }

    QString output() { return QString::fromUtf8(m_process.readAll()); }
    QUrl root() const { return QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(m_port)); }
    QUrl book() const
    {
        return root().resolved(QUrl(m_kind == ServerKind::Radicale
                                        ? QStringLiteral("/alice/contacts/")
                                        : QStringLiteral("/user/contacts/addressbook/")));
    }

private:
    ServerKind m_kind;
    QString m_folder;
    quint16 m_port = 0;
    QProcess m_process;
};

} // namespace vexal::testing
