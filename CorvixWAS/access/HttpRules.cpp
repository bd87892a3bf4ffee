/*
 * Judges a request by its method, version, headers and path alone. protocolRefusal gives a
 * finished response or nothing, and AssetAddress::of builds on pathNames, so doubled and trailing
 * slashes make no difference to either path reader.
 */
#include "CorvixWAS/access/HttpRules.h"

#include "service-links/request/Vocabulary.h"

namespace server {

std::optional<http::ServerResponse> protocolRefusal(const http::ServerRequest& request, BodyLength bodyLength)
{
    // The first rule that applies sets the status: where a length is required, a POST without one
    // gets 400 even if its HTTP version is unknown too.
    const bool expectsBody = request.method == kDXCorvixHttpMethodPost || request.method == kDXCorvixHttpMethodPut;
    if (expectsBody && bodyLength == BodyLength::Required && !request.headers.contains("Content-Length") &&
        !request.headers.contains("Transfer-Encoding"))
        return http::ServerResponse::withStatus(HttpBadRequest);
    if (request.version != "HTTP/1.1" && request.version != "HTTP/1.0")
        return http::ServerResponse::withStatus(HttpVersionNotSupported);
    if (request.headers.value("Upgrade").compare("websocket", Qt::CaseInsensitive) == 0)
        return http::ServerResponse::withStatus(HttpNotFound);
    return std::nullopt;
}

http::ServerResponse loginChallenge()
{
    return http::ServerResponse::unauthorized(QStringLiteral("TrovaneDesk"));
}

QStringList pathNames(const http::ServerRequest& request)
{
    return request.path.split('/', Qt::SkipEmptyParts);
}

std::optional<AssetAddress> AssetAddress::of(const http::ServerRequest& request)
{
    const QStringList names = pathNames(request);
    // value() gives an empty string past the end, so a short path fails the comparison, and
    // names[2] exists once name 3 has matched. The kind and the names after it may still be empty.
    if (names.value(0) != kDXCorvixResourceCorvix || names.value(1) != kDXCorvixResourceLibraries ||
        names.value(3) != kDXCorvixResourceAssets)
        return std::nullopt;
    return AssetAddress{.dbName = names[2], .kind = names.value(4), .names = names.mid(5)};
}

} // namespace server
