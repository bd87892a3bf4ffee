#include "service-links/request/Requests.h"

#include "platform/Format.h"
#include "platform/Json.h"
#include "platform/PropertyList.h"
#include "platform/Values.h"
#include "service-links/request/ErrorCodes.h"
#include "service-links/request/Vocabulary.h"

#include <QUrl>

namespace {

constexpr int kStatusUnauthorized = 401;

/// The library that "/corvix/libraries/<name>/…" addresses; empty for any other resource.
QString databaseNameIn(const QString& url)
{
    const QStringList components = QUrl(url).path(QUrl::FullyEncoded).split(u'/', Qt::SkipEmptyParts);
    if (components.value(1) != kDXCorvixResourceLibraries)
        return {};
    return QUrl::fromPercentEncoding(components.value(2).toUtf8());
}

QVariantMap withDatabaseName(QVariantMap map, const QString& dbName)
{
    if (!dbName.isEmpty())
        map.insert(kDXLibraryDatabaseName, dbName);
    return map;
}

Error requestError(CorvixErrorCode code, const QString& dbName = {}, const QString& cause = {})
{
    const QString description = cause.isEmpty() ? formatText("(kDXCorvixServiceErrorDomain error %d.)", code)
                                                : formatText("(kDXCorvixServiceErrorDomain error %d. %@)", code, cause);
    return {kDXCorvixServiceErrorDomain, code, description, withDatabaseName({}, dbName)};
}

Result<QVariant> readEnvelope(const QVariant& decoded, const QString& dbName)
{
    const QVariantMap envelope = decoded.toMap();
    const QVariant domain = envelope.value(kDXResponseKeyErrorDomain);
    const QVariant error = envelope.value(kDXResponseKeyError);
    const QVariant message = envelope.value(kDXResponseKeyMessage);
    if (values::isNull(domain) || values::isNull(error) || values::isNull(message))
        return requestError(ErrorCodeInvalidResponse, dbName);

    const int code = static_cast<int>(values::toInteger(error, ErrorCodeInvalidResponse));
    if (code != ErrorCodeSuccess)
        return Error{domain.toString(), code, message.toString(), withDatabaseName(envelope, dbName)};
    return decoded;
}

Result<QVariant> decodeBody(const QByteArray& body, const QString& dbName)
{
    if (body.isEmpty())
        return requestError(ErrorCodeInvalidResponse, dbName);
    if (const auto decoded = json::parse(body))
        return readEnvelope(*decoded, dbName);

    const auto propertyList = plist::parse(body);
    if (!propertyList)
        return requestError(ErrorCodeConvertData, dbName);
    if (values::isMap(*propertyList))
        return withDatabaseName(propertyList->toMap(), dbName);
    return *propertyList;
}

} // namespace

http::Request DXGetURLRequest(const QString& url, const QString& userID, const QString& password,
                              const QString& deviceUUID, const QString& clientType)
{
    http::Request request;
    request.url = url;
    request.headers.set("Authorization", http::BasicCredentials{userID, password}.toHeader());
    if (!deviceUUID.isEmpty())
        request.headers.set("DeviceUUID", deviceUUID);
    if (!clientType.isEmpty())
        request.headers.set("ClientType", clientType);
    return request;
}

void setJSONBody(http::Request& request, const QVariant& body)
{
    request.method = kDXCorvixHttpMethodPost;
    request.headers.set("Content-Type", "application/json");
    request.body = json::serialize(body);
}

Result<QVariant> DXSendSynchronousRequest(const http::Request& request, ReplyMode mode)
{
    const QString dbName = databaseNameIn(request.url);
    const auto response = http::send(request);
    if (!response) {
        if (response.error().is(http::kTransportErrorDomain, http::CannotConnectToHost))
            return requestError(ErrorCodeCannotConnect, dbName, response.error().description);
        return response.error();
    }
    if (response->status == kStatusUnauthorized)
        return requestError(ErrorCodeFailedAuthentication, dbName, stringForErrorCode(ErrorCodeFailedAuthentication));
    if (mode == ReplyMode::Raw)
        return response->body;
    return decodeBody(response->body, dbName);
}

void DXSendAsynchronousRequest(http::Request request, const QObject* context, ReplyMode mode,
                               Completion<QVariant> completion)
{
    dispatch::run(
        context, [request = std::move(request), mode] { return DXSendSynchronousRequest(request, mode); },
        std::move(completion));
}
