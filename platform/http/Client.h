#pragma once

#include "platform/Dispatch.h"
#include "platform/http/Headers.h"

#include <chrono>

namespace http {

/// The domain of failures to get any answer. A status such as 404 is an answer, not an error. Their descriptions
/// name the server and say what to try; libcurl's own words are in the details under "detail".
inline const QString kTransportErrorDomain = QStringLiteral("URLLoading");

/// Peers and logs know these numbers: they are fixed.
enum TransportError {
    UnknownFailure = -1,
    BadURL = -1000,
    TimedOut = -1001,
    CannotFindHost = -1003,
    CannotConnectToHost = -1004, ///< The request never reached the server.
    ConnectionLost = -1005,      ///< The server may have had the request, and may have acted on it.
    SecureConnectionFailed = -1200,
};

/// One field of a multipart form-data body: `data`, or the content of `filePath`, which is streamed.
struct FormField {
    QString name;
    QByteArray data;
    QString filePath;
    QString fileName;
    QString contentType;
};

/// A stretch of a file to stream as a body. A negative length means up to the end.
struct FileSlice {
    QString path;
    qint64 offset = 0;
    qint64 length = -1;
};

struct Response {
    int status = 0;
    Headers headers;
    QByteArray body; ///< Empty when `Request::receive` took it.

    bool isSuccess() const { return status >= 200 && status < 300; }
};

struct Request {
    QString url; ///< Already percent-encoded; http or https.
    QString method = QStringLiteral("GET");
    Headers headers;
    std::variant<QByteArray, FileSlice, QList<FormField>> body;

    /// Gives up when nothing has moved for this long; a long transfer that keeps moving never times out.
    std::chrono::seconds timeout{60};
    /// Measures `timeout` by `Clock`, which tests can push forward, for a wait that a user sees.
    bool timeoutFollowsClock = false;
    bool followRedirects = false;
    CancelToken cancel;

    /// Both run on the sending thread. `receive` takes the body piece by piece, given the status and headers so far;
    /// an error from it ends the transfer and is what `send` returns.
    std::function<Result<>(const Response& head, QByteArrayView bytes)> receive;
    std::function<void(qint64 sent, qint64 total)> uploadProgress;
};

/// Sends and waits. Connections are kept and reused, certificates are verified, and loopback never goes by proxy.
Result<Response> send(const Request& request);

/// Sends in the background and completes on the main thread, unless `context` is gone.
void send(Request request, const QObject* context, Completion<Response> completion);

} // namespace http
