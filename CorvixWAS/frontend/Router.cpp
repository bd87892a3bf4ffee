#include "CorvixWAS/frontend/Router.h"

#include "CorvixWAS/access/HttpRules.h"
#include "CorvixWAS/access/LoginThrottle.h"
#include "CorvixWAS/frontend/CatalogResources.h"
#include "CorvixWAS/libraries/DXLibraryManager.h"
#include "CorvixWAS/libraries/LibrariesResource.h"
#include "CorvixWAS/users/AccountResources.h"
#include "CorvixWAS/users/DXUserManager.h"
#include "platform/Log.h"
#include "platform/Values.h"
#include "service-links/request/DXUtilities.h"
#include "service-links/request/Vocabulary.h"

#include <array>

namespace server {

namespace {

// Below, `names` is the decoded path without the interface's name, which is never examined: {"libraries", db, ...}.

bool isProtected(const http::ServerRequest& received, const QStringList& names)
{
    const QString& resource = names.first();
    if (resource == kDXCorvixResourceSystem || resource == kDXCorvixResourcePing ||
        resource == kDXCorvixResourceVersion)
        return received.path.count('/') != 2;

    // Players and image loaders are given bare addresses.
    const bool isMedia = names.value(2) == kDXCorvixResourceMaster || names.value(2) == kDXCorvixResourceThumbnail;
    return !(resource == kDXCorvixResourceLibraries && isMedia && received.method == kDXCorvixHttpMethodGet);
}

bool needsSession(const QStringList& names)
{
    const QString& resource = names.first();
    if (resource == kDXCorvixResourceLogin || resource == kDXCorvixResourceLogout ||
        resource == kDXCorvixResourceComponents)
        return false;
    if (resource == kDXCorvixResourceLibraries && names.size() <= 2)
        return false;
    return !(names.size() == 4 && names.last() == kDXCorvixResourcePreview);
}

bool namesUnknownLibrary(const QStringList& names)
{
    return names.size() >= 2 && names.first() == kDXCorvixResourceLibraries &&
           !DXLibraryManager::sharedInstance().libraryForDBName(names[1]);
}

/// Nothing when a piece has no "=".
std::optional<QMap<QString, QString>> parseQuery(const QString& target)
{
    QMap<QString, QString> query;
    const QString text = target.section('?', 1);
    if (text.isEmpty())
        return query;
    for (const QString& piece : text.split('&')) {
        const QStringList sides = piece.split('=');
        if (sides.size() < 2)
            return std::nullopt;
        query.insert(sides[0], sides[1]);
    }
    return query;
}

/// The "Host" field without its port. An IPv6 address keeps its brackets, ready for use in a URL.
QString hostOf(const http::ServerRequest& received)
{
    QString host = received.headers.value("Host");
    if (const qsizetype colon = host.lastIndexOf(':'); colon > host.lastIndexOf(']'))
        host.truncate(colon);
    if (!host.isEmpty())
        return host;
    return received.isFromLoopback() ? QStringLiteral("127.0.0.1") : DXUtilities::IPWithNSHost();
}

/// The request's JSON object, nothing when its body is none. A view asks for its page again with the same body after
/// each change of the library, on the same connection, between the changes' own requests: the thread keeps its last
/// few small bodies read, whose maps are then shared, as the search keeps what such a map asks for.
std::optional<QVariantMap> bodyOf(const QByteArray& bytes)
{
    constexpr qsizetype kLargestKept = 4096;
    constexpr size_t kKept = 4;
    struct Read {
        QByteArray bytes;
        QVariantMap body;
    };
    thread_local std::array<Read, kKept> kept;
    thread_local size_t next = 0;
    for (const Read& read : kept) {
        if (!read.bytes.isEmpty() && read.bytes == bytes)
            return read.body;
    }
    std::optional<QVariantMap> body = DXUtilities::dictionaryWithJSONData(bytes);
    if (body && bytes.size() <= kLargestKept) {
        kept[next] = Read{bytes, *body};
        next = (next + 1) % kKept;
    }
    return body;
}

Resource resourceNamed(const QString& name)
{
    const auto ping = [](const Request&) { return plainResponse(ResponseEnvelope().addCorvixError(ErrorCodeSuccess)); };
    static const QHash<QString, Resource> resources{
        {kDXCorvixResourceLibraries, responseForLibraries},
        {kDXCorvixResourceUsers, responseForUsers},
        {kDXCorvixResourceSystem, responseForGetSystemInformation},
        {kDXCorvixResourceLogin, responseForLogin},
        {kDXCorvixResourceLogout, responseForLogout},
        {kDXCorvixResourceComponents, catalogResource(kDXCorvixResourceComponents)},
        {kDXCorvixResourcePing, ping},
        {kDXCorvixResourceVersion, ping},
    };
    return resources.value(name);
}

Response route(const http::ServerRequest& received, const QStringList& names)
{
    Request request{.method = received.method,
                    .resources = names.mid(1),
                    .host = hostOf(received),
                    .peerAddress = received.peerAddress,
                    .deviceUUID = received.headers.value("DeviceUUID")};
    if (received.headers.contains("ClientType"))
        request.clientType = received.headers.value("ClientType");

    if (isProtected(received, names)) {
        static LoginThrottle throttle;
        auto user = throttle.authenticate(DXUserManager::sharedInstance().table(), received);
        if (auto* refusal = std::get_if<Response>(&user))
            return std::move(*refusal);
        request.requestor = std::get<DXUser>(std::move(user));
        if (const auto refusal = needsSession(names) ? checkValidSession(request) : std::nullopt)
            return *refusal;
    }

    const auto query = parseQuery(received.target);
    if (!query)
        return plainResponse(ResponseEnvelope().addException("A piece of the query has no value."));
    request.query = *query;
    if (request.isPost() && !received.body.isEmpty()) {
        // Taken for no body, it would make a search of everything or a change of nothing look like success.
        request.body = bodyOf(received.body);
        if (!request.body)
            return errorResponse(ErrorCodeInvalidParameter);
        // Taken for no items, a batch of something else would succeed at changing nothing.
        if (request.body->contains(kDXResponseKeyItems) && !values::isList(request.value(kDXResponseKeyItems)))
            return errorResponse(ErrorCodeInvalidParameter);
    }

    if (const Resource resource = resourceNamed(names.first()))
        return resource(request);
    return plainResponse(ResponseEnvelope().addCorvixError(ErrorCodeNotSupportMethod));
}

} // namespace

Response replyToHTTPRequest(const http::ServerRequest& received)
{
    const QStringList names = pathNames(received).mid(1);
    if (names.isEmpty())
        return Response::withStatus(HttpMethodNotAllowed);
    if (const auto refusal = protocolRefusal(received, BodyLength::ZeroWhenUnsaid))
        return *refusal;
    if (namesUnknownLibrary(names))
        return errorResponse(ErrorCodeNotFoundDatabase);

    try {
        return route(received, names);
    } catch (const std::exception& exception) {
        logLine("%@", exception.what());
        return plainResponse(ResponseEnvelope().addException(QString::fromUtf8(exception.what())));
    }
}

} // namespace server
