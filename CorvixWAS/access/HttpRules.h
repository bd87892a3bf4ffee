#pragma once

#include "platform/http/Server.h"

/// What the REST, upload and download servers have in common as HTTP servers.
namespace server {

enum HttpStatus {
    HttpOK = 200,
    HttpBadRequest = 400,
    HttpForbidden = 403,
    HttpNotFound = 404,
    HttpMethodNotAllowed = 405,
    HttpConflict = 409,
    HttpInternalError = 500,
    HttpVersionNotSupported = 505,
};

/// How a server takes a POST or PUT that says nothing of its body's length.
enum class BodyLength {
    Required,       ///< Refused with 400: a file server wants to know what it is to receive.
    ZeroWhenUnsaid, ///< It has no body, as HTTP/1.1 has it, and its resource says what it lacks.
};

/// The answer to a request that none of the servers speaks: an unknown HTTP version, a body of unknown length where
/// one is required, or a WebSocket upgrade.
std::optional<http::ServerResponse> protocolRefusal(const http::ServerRequest& request,
                                                    BodyLength bodyLength = BodyLength::Required);

/// 401, with the Basic challenge.
http::ServerResponse loginChallenge();

/// The names in the decoded path, beginning with the interface's: "corvix".
QStringList pathNames(const http::ServerRequest& request);

/// A path of the upload or download server: "/corvix/libraries/<dbName>/assets/<kind>/<names>".
struct AssetAddress {
    QString dbName;
    QString kind;
    QStringList names;

    static std::optional<AssetAddress> of(const http::ServerRequest& request);
};

} // namespace server
