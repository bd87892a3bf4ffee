#pragma once

#include "platform/Result.h"
#include "platform/http/Headers.h"

#include <chrono>
#include <memory>

namespace http {

/// How long a connection may stay silent, within a request too, before the server closes it.
inline constexpr std::chrono::seconds kConnectionIdleLimit{300};

/// A request as a server's handler sees it.
struct ServerRequest {
    QString method;
    QString version;              ///< "HTTP/1.1"
    QString target;               ///< Path and query exactly as sent.
    QString path;                 ///< Percent-decoded, without the query. It may hold "..": never trust it.
    QMap<QString, QString> query; ///< Decoded.
    Headers headers;
    QString peerAddress; ///< Numeric; IPv4 peers in dotted form.
    QByteArray body;     ///< Empty until the whole request has arrived, and for a streamed one.

    bool isFromLoopback() const;
    std::optional<BasicCredentials> credentials() const;
};

/// The next piece of a body that is written while the client takes it: some bytes, none at the end, or an error.
/// The server calls it on the connection's own thread, one call at a time, whenever the client has taken the piece
/// before; it may block that connection, never another. After an error, or an exception, the connection is closed
/// before the body's end, so that no client takes a part of the body for the whole.
using BodyStream = std::function<Result<QByteArray>()>;

/// An empty piece of a streamed body with room for `size` bytes, and room before them for the few that a reply may
/// put ahead of it (an envelope's head, say): a body that is sent whole is then joined around it, not copied behind
/// them.
QByteArray newBodyPiece(qsizetype size);

struct ServerResponse {
    int status = 200;
    Headers headers;
    QByteArray body;

    /// When set, this file is streamed in place of `body`, honouring the request's "Range" (206 or 416).
    /// Anything but a readable regular file gives 404.
    QString filePath;

    /// When set, the body is what this gives, of a length told by nobody in advance, in place of `body`. A body that
    /// ends within its first 256 KB goes out whole with its length, and so does any to a client of HTTP/1.0.
    BodyStream stream;

    static ServerResponse withStatus(int status, const QByteArray& text = {});
    static ServerResponse withData(QByteArray body, const QString& contentType);
    static ServerResponse withFile(const QString& path); ///< The content type follows from the extension.
    static ServerResponse withStream(BodyStream stream, const QString& contentType);
    static ServerResponse unauthorized(const QString& realm);
};

/// Takes a multipart form-data body piece by piece, in constant memory.
/// When the client breaks off or the body is malformed it is destroyed without `finish`: clean up there.
class FormReceiver {
public:
    struct Field {
        QString name;
        QString fileName; ///< As the client gave it: untrusted.
        QString contentType;
    };

    virtual ~FormReceiver() = default;
    virtual void beginField(const Field& field) = 0;
    virtual void receive(QByteArrayView bytes) = 0; ///< The next bytes of the current field.
    virtual ServerResponse finish() = 0;            ///< The body arrived whole.
};

/// What to do with a request whose header has arrived: collect its body and call the handler (the default), answer
/// at once without reading the body, or stream the body into a receiver.
using Admission = std::variant<std::monostate, ServerResponse, std::unique_ptr<FormReceiver>>;

/// An HTTP/1.1 server on IPv4 and IPv6 (on IPv4 alone for loopback only), with keep-alive. Each connection has a thread
/// of its own, so handlers may block, and run side by side. An exception that leaves a handler is logged and answered
/// with 500.
class Server {
public:
    struct Options {
        int port = 0; ///< 0 takes any free port.
        bool loopbackOnly = false;
        qint64 maximumBodySize = 256 * 1024 * 1024;           ///< Of a collected body; more gives 413.
        std::function<Admission(const ServerRequest&)> admit; ///< Optional.
        std::function<ServerResponse(const ServerRequest&)> handle;
    };

    /// Fails with the POSIX error, `EADDRINUSE` for a port that is taken.
    static Result<std::unique_ptr<Server>> start(Options options);

    /// Closes the port and the connections, and waits for running handlers.
    ~Server();

    int port() const;

private:
    struct State;
    explicit Server(std::unique_ptr<State> state);
    std::unique_ptr<State> m_state;
};

} // namespace http
