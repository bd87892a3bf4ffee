/*
 * Lets one process hold the application lock and listen on a local socket, through which later
 * launches pass their file paths. claim() takes the lock and then listens; handOver() is for a
 * process whose claim failed. Paths travel as UTF-8 separated by null characters.
 */
#include "app/SingleInstance.h"

#include "app/Utils/AppProfile.h"
#include "platform/Folders.h"
#include "platform/Log.h"
#include "platform/Paths.h"

#include <QLocalServer>
#include <QLocalSocket>

namespace {

constexpr int kPatienceMilliseconds = 10'000;

/// The folder is its owner's alone, so nobody else can speak here.
QString socketPath()
{
    return paths::join(folders::runtime(), "TrovaneDesk.socket");
}

} // namespace

SingleInstance::SingleInstance() : m_lock(applicationLockPath())
{
    m_lock.setStaleLockTime(0); // Stale only once its process has gone.
}

bool SingleInstance::claim()
{
    if (!m_lock.tryLock())
        return false;
    auto* server = new QLocalServer(this);
    // Only the holder of the lock gets here, so a socket file still present is a leftover, and
    // listen() would fail on it.
    QLocalServer::removeServer(socketPath());
    if (!server->listen(socketPath()))
        logLine("Can't listen for other instances : %@", server->errorString());

    connect(server, &QLocalServer::newConnection, this, [this, server] {
        QLocalSocket* caller = server->nextPendingConnection();
        // Read only at the disconnection, when the message is complete.
        connect(caller, &QLocalSocket::disconnected, this, [this, caller] {
            emit asked(QString::fromUtf8(caller->readAll()).split(QChar::Null, Qt::SkipEmptyParts));
            caller->deleteLater();
        });
    });
    return true;
}

bool SingleInstance::handOver(const QStringList& paths)
{
    QLocalSocket socket;
    socket.connectToServer(socketPath());
    if (!socket.waitForConnected(kPatienceMilliseconds))
        return false;
    // The final null gives even an empty list a byte to send.
    socket.write(paths.join(QChar::Null).toUtf8() + '\0');
    return socket.waitForBytesWritten(kPatienceMilliseconds);
}
