/*
 * Wraps a socket so that its bytes come out in bounded chunks and its end, by error, by the peer
 * or by close(), is told once.
 */
#include "service-links/peer-link/DXBonjourConnection.h"

#include <QTcpSocket>

DXBonjourConnection::DXBonjourConnection(QTcpSocket* socket, qint64 chunkSize, QObject* parent)
    : QObject(parent), m_socket(socket), m_chunkSize(chunkSize)
{
    socket->setParent(this);
    connect(socket, &QTcpSocket::readyRead, this, &DXBonjourConnection::readAvailable);
    connect(socket, &QTcpSocket::errorOccurred, this, &DXBonjourConnection::close);
    connect(socket, &QTcpSocket::disconnected, this, &DXBonjourConnection::close);
}

DXBonjourConnection::~DXBonjourConnection()
{
    // The socket is a child and dies after this body; its closing must not call into a
    // half-destroyed object.
    m_socket->disconnect(this);
}

bool DXBonjourConnection::writeData(const QByteArray& data)
{
    if (m_isClosed || data.isEmpty() || m_socket->state() != QAbstractSocket::ConnectedState)
        return false;
    // A short write would leave a gap in the stream, so it ends the connection.
    if (m_socket->write(data) == data.size())
        return true;
    close();
    return false;
}

void DXBonjourConnection::close()
{
    // The flag is set before abort(), whose disconnected signal leads back here.
    if (std::exchange(m_isClosed, true))
        return;
    m_socket->flush();
    m_socket->abort();
    emit disconnected();
}

void DXBonjourConnection::readAvailable()
{
    // A receiver may close the connection, so the flag is tested each round. With 5000 bytes and a
    // chunk size of 2048, the pieces are 2048, 2048 and 904.
    while (!m_isClosed && m_socket->bytesAvailable() > 0)
        emit receiveData(m_socket->read(m_chunkSize));
}
