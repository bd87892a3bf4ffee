/*
 * Turns frames into bytes for a stream socket and back. A stream keeps no message borders, so
 * `takeAll` works on a buffer that grows as bytes arrive: whole frames leave it, and a partial one
 * stays for the next call.
 */
#include "platform/link/Frame.h"

#include <QDataStream>
#include <QtEndian>

namespace ipc {

namespace {

constexpr qsizetype kLengthSize = sizeof(quint32);
constexpr quint32 kLongestFrame = 1 << 30;

} // namespace

QByteArray Frame::encode() const
{
    QByteArray bytes;
    QDataStream(&bytes, QIODevice::WriteOnly) << quint32(0) << kind << number << name << value;
    // The length leaves out its own four bytes, and overwrites the zero that was streamed first to
    // hold its place.
    qToBigEndian<quint32>(bytes.size() - kLengthSize, bytes.data());
    return bytes;
}

Result<QList<Frame>> Frame::takeAll(QByteArray& received)
{
    QList<Frame> frames;
    qsizetype start = 0;
    while (received.size() - start >= kLengthSize) {
        const auto length = qFromBigEndian<quint32>(received.constData() + start);
        if (length > kLongestFrame)
            return Error::posix(EMSGSIZE, "Could not read a message");
        if (received.size() - start - kLengthSize < length)
            break;
        // Reads in place without a copy, so `received` must stay unchanged until the loop ends.
        QDataStream stream(QByteArray::fromRawData(received.constData() + start + kLengthSize, length));
        Frame& frame = frames.emplaceBack();
        stream >> frame.kind >> frame.number >> frame.name >> frame.value;
        if (stream.status() != QDataStream::Ok)
            return Error::posix(EBADMSG, "Could not read a message");
        start += kLengthSize + length;
    }
    received.remove(0, start);
    return frames;
}

} // namespace ipc
