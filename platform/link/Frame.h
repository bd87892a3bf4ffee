#pragma once

#include "platform/Result.h"

namespace ipc {

/// One unit on a link's socket: a 32-bit length, then these fields.
struct Frame {
    enum class Kind : quint8 {
        Greeting, ///< The service has taken the connection; the client sends nothing before it.
        Call,
        Answer,
        Failure
    };

    Kind kind = Kind::Greeting;
    quint64 number = 0; ///< Pairs an answer with its call; 0 when none is wanted.
    QString name;
    QVariant value;

    QByteArray encode() const;

    /// Removes the whole frames from the front of `received`. Fails on bytes that are no frames.
    static Result<QList<Frame>> takeAll(QByteArray& received);
};

} // namespace ipc
