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

/// The answer to a request that none of the servers speaks: an unknown HTTP version, a body of unknown length, or a
/// WebSocket upgrade.
std::optional<http::ServerResponse> protocolRefusal(const http::ServerRequest& request);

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
