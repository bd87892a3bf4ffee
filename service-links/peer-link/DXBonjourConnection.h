#pragma once

#include <QObject>

class QTcpSocket;

/// One TCP connection that carries bytes as they come, with no framing. Main thread.
class DXBonjourConnection : public QObject {
    Q_OBJECT

public:
    /// Takes the socket over. `receiveData` brings at most `chunkSize` bytes at a time.
    DXBonjourConnection(QTcpSocket* socket, qint64 chunkSize, QObject* parent);
    ~DXBonjourConnection() override;

    /// Queues the bytes. False when there are none, or the connection is not open.
    bool writeData(const QByteArray& data);
    void close();

signals:
    void receiveData(const QByteArray& data);

    /// Exactly once, whichever side closed.
    void disconnected();

private:
    void readAvailable();

    QTcpSocket* m_socket;
    const qint64 m_chunkSize;
    bool m_isClosed = false;
};
