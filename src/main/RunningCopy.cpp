#include "main/RunningCopy.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>

#include <unistd.h>

namespace vexal::main {

namespace {

const QByteArray kToFront = QByteArrayLiteral("front\n");
const QByteArray kDone = QByteArrayLiteral("done\n");

} // namespace

RunningCopy::RunningCopy(const QString &bookFile, QObject *parent) : QObject(parent)
{
    const QString book = QFileInfo(bookFile).absoluteFilePath();
    const QByteArray key =
        QCryptographicHash::hash(QFile::encodeName(book), QCryptographicHash::Sha1).toHex().left(16);
    // The runtime folder is the user's own; without one, the user's number keeps the name apart.
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    QString name = QStringLiteral("vexal2000-%1.socket").arg(QString::fromLatin1(key));
    if (folder.isEmpty()) {
        folder = QDir::tempPath();
        name = QStringLiteral("vexal2000-%1-%2.socket").arg(::getuid()).arg(QString::fromLatin1(key));
    }
    m_socketName = QDir(folder).filePath(name);
}

RunningCopy::~RunningCopy() = default;

bool RunningCopy::callToFront(int timeoutMs) const
{
    QLocalSocket socket;
    socket.connectToServer(m_socketName);
    if (!socket.waitForConnected(timeoutMs))
        return false;
    socket.write(kToFront);
    if (!socket.waitForBytesWritten(timeoutMs))
        return false;
    QByteArray reply;
    while (!reply.endsWith('\n') && reply.size() < kDone.size()) {
        if (!socket.waitForReadyRead(timeoutMs))
            return false;
        reply += socket.readAll();
    }
    return reply == kDone;
}

bool RunningCopy::listen(std::function<void()> toFront)
{
    m_toFront = std::move(toFront);
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    // A socket left by a copy that was killed answers nobody: this copy holds the book's lock,
    // so no other copy of this user listens on it.
    QLocalServer::removeServer(m_socketName);
    if (!m_server->listen(m_socketName))
        return false;
    connect(m_server, &QLocalServer::newConnection, this, &RunningCopy::answer);
    return true;
}

void RunningCopy::answer()
{
    while (QLocalSocket *caller = m_server->nextPendingConnection()) {
        connect(caller, &QLocalSocket::disconnected, caller, &QObject::deleteLater);
        connect(caller, &QLocalSocket::readyRead, this, [this, caller] {
            if (!caller->canReadLine())
                return;
            if (caller->readLine() != kToFront) {
                caller->disconnectFromServer();
                return;
            }
            if (m_toFront)
                m_toFront();
            caller->write(kDone);
            caller->flush();
            caller->disconnectFromServer();
        });
    }
}

} // namespace vexal::main
