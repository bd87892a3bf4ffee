#include "service-links/request/Requests.h"

#include "platform/Format.h"
#include "platform/Json.h"
#include "platform/Log.h"
#include "platform/PropertyList.h"
#include "platform/Texts.h"
#include "platform/Values.h"
#include "service-links/request/ErrorCodes.h"
#include "service-links/request/Vocabulary.h"

#include <QMutex>
#include <QUrl>

namespace {

constexpr int kStatusUnauthorized = 401;
constexpr int kStatusTooManyRequests = 429;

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

/// The server has stopped looking at this user's passwords from here for a while.
Error tooManyTriesError(const http::Response& response, const QString& dbName)
{
    const qint64 seconds = response.headers.value("Retry-After").toLongLong();
    logLine("Request failed : too many wrong passwords; the server asks to wait %@ s.", QString::number(seconds));
    return {kDXCorvixServiceErrorDomain, ErrorCodeFailedAuthentication,
            LocalizedString("request.error.too.many.passwords"),
            withDatabaseName({{kDXRequestErrorRetryAfter, std::max<qint64>(1, seconds)}}, dbName)};
}

/// The catalog's form of a failure, as the log and other programs know it: "(kDXCorvixServiceErrorDomain error 14.)".
QString codedDescription(int code, const QString& cause)
{
    return cause.isEmpty() ? formatText("(kDXCorvixServiceErrorDomain error %d.)", code)
                           : formatText("(kDXCorvixServiceErrorDomain error %d. %@)", code, cause);
}

Error requestError(CorvixErrorCode code, const QString& dbName = {}, const QString& cause = {})
{
    logLine("Request failed : %@", codedDescription(code, cause));
    return {kDXCorvixServiceErrorDomain, code, wordsForErrorCode(code), withDatabaseName({}, dbName)};
}

/// How the user knows the server: its host, and the port when it is not the usual one. An address that can't be
/// read is shown as it was written.
QString serverName(const QString& url)
{
    const QUrl address(url);
    if (!address.isValid() || address.host().isEmpty()) {
        const QString authority = url.section(u'/', 2, 2);
        return authority.isEmpty() ? url : authority;
    }
    const int port = address.port(kDXCorvixDefaultPort);
    return port == kDXCorvixDefaultPort ? address.host() : formatText("%@:%d", address.host(), port);
}

/// Pollers ask a server that is gone again and again: the log hears of it once, until the server answers again.
class Unreachable {
public:
    static bool isNews(const QString& url, int code)
    {
        const QMutexLocker lock(&mutex());
        return std::exchange(failures()[QUrl(url).authority()], code) != code;
    }
    static void answered(const QString& url)
    {
        const QMutexLocker lock(&mutex());
        if (!failures().isEmpty())
            failures().remove(QUrl(url).authority());
    }

private:
    static QMutex& mutex()
    {
        static QMutex instance;
        return instance;
    }
    static QHash<QString, int>& failures()
    {
        static QHash<QString, int> instance;
        return instance;
    }
};

/// A failure to reach the server at all, in words that name it and say what to try. The transport's own wording
/// names neither, so it goes to the log and stays in the details under "detail".
Error transportFailure(const Error& failure, const QString& url, const QString& dbName)
{
    const QString detail = failure.details.value(kDXRequestErrorDetail, failure.description).toString();
    if (Unreachable::isNews(url, failure.code))
        logLine("Request to %@ failed : %@ error %d. %@", url, failure.domain, failure.code, detail);
    static constexpr std::pair<int, const char*> kSentences[] = {
        {http::CannotConnectToHost, "request.error.server.not.answering"},
        {http::TimedOut, "request.error.server.timed.out"},
        {http::CannotFindHost, "request.error.server.not.found"},
        {http::BadURL, "request.error.server.bad.address"},
        {http::ConnectionLost, "request.error.server.connection.lost"},
        {http::SecureConnectionFailed, "request.error.server.not.secure"},
    };
    const auto* known = std::ranges::find(kSentences, failure.code, &std::pair<int, const char*>::first);
    const QString words = LocalizedString(
        known == std::end(kSentences) ? "request.error.server.unreachable" : known->second, serverName(url));
    if (failure.code == http::CannotConnectToHost)
        return {kDXCorvixServiceErrorDomain, ErrorCodeCannotConnect, words,
                withDatabaseName({{kDXRequestErrorDetail, detail}}, dbName)};
    return {failure.domain, failure.code, words, {{kDXRequestErrorDetail, detail}}};
}

/// The library of a reply is named only in errors, and in what a property list holds: `url` is read for it only then.
Result<QVariant> readEnvelope(const QVariant& decoded, const QString& url)
{
    const QVariantMap envelope = decoded.toMap();
    const QVariant domain = envelope.value(kDXResponseKeyErrorDomain);
    const QVariant error = envelope.value(kDXResponseKeyError);
    const QVariant message = envelope.value(kDXResponseKeyMessage);
    if (values::isNull(domain) || values::isNull(error) || values::isNull(message))
        return requestError(ErrorCodeInvalidResponse, databaseNameIn(url));

    const int code = static_cast<int>(values::toInteger(error, ErrorCodeInvalidResponse));
    if (code != ErrorCodeSuccess) {
        // A server may send no more than "(DXCorvixServiceErrorDomain error 5.)": the user gets the code's words.
        QString words = message.toString();
        if (isBareErrorDescription(words)) {
            logLine("Request failed : %@", words);
            words = wordsForErrorCode(code);
        }
        return Error{domain.toString(), code, words, withDatabaseName(envelope, databaseNameIn(url))};
    }
    return decoded;
}

/// `read` gives the body's JSON values, where it holds JSON.
template <typename Read>
Result<QVariant> decodeBody(const QByteArray& body, const QString& url, Read read)
{
    if (body.isEmpty())
        return requestError(ErrorCodeInvalidResponse, databaseNameIn(url));
    if (const auto decoded = read())
        return readEnvelope(*decoded, url);

    const auto propertyList = plist::parse(body);
    if (!propertyList)
        return requestError(ErrorCodeConvertData, databaseNameIn(url));
    if (values::isMap(*propertyList))
        return withDatabaseName(propertyList->toMap(), databaseNameIn(url));
    return *propertyList;
}

} // namespace

bool isTooManyPasswordTries(const Error& error)
{
    return isCorvixError(error, ErrorCodeFailedAuthentication) && error.details.contains(kDXRequestErrorRetryAfter);
}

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

void readBodyInto(http::Request& request, json::Reader& reader)
{
    request.receive = [&reader](const http::Response& head, QByteArrayView piece) -> Result<> {
        // Made to fit at its first piece, a page's text is copied once, where growing it moved it a few times.
        if (reader.text().isEmpty())
            reader.reserve(head.headers.value("Content-Length").toLongLong());
        reader.add(piece);
        return {};
    };
}

Result<QVariant> DXSendSynchronousRequest(const http::Request& request, ReplyMode mode)
{
    // The body is read as it arrives, while the rest is still on its way: a page of thousands of assets takes about
    // as long to read as to send.
    // A raw body, or one that the caller takes, needs neither the reader nor a copy of the request.
    std::optional<json::Reader> reader;
    std::optional<http::Request> reading;
    if (mode != ReplyMode::Raw && !request.receive)
        readBodyInto(reading.emplace(request), reader.emplace());
    const auto response = http::send(reading ? *reading : request);
    if (!response) {
        if (response.error().domain == http::kTransportErrorDomain && !response.error().isCancelled())
            return transportFailure(response.error(), request.url, databaseNameIn(request.url));
        return response.error();
    }
    Unreachable::answered(request.url);
    if (response->status == kStatusUnauthorized)
        return requestError(ErrorCodeFailedAuthentication, databaseNameIn(request.url),
                            stringForErrorCode(ErrorCodeFailedAuthentication));
    if (response->status == kStatusTooManyRequests)
        return tooManyTriesError(*response, databaseNameIn(request.url));
    if (mode == ReplyMode::Raw)
        return response->body;
    // `reader` has read the body as it came.
    if (!reader) // the caller took the body: there is none to decode
        return requestError(ErrorCodeInvalidResponse, databaseNameIn(request.url));
    return decodeBody(reader->text(), request.url, [&] { return reader->finish(); });
}

Result<QVariant> DXDecodeReply(const QByteArray& body, const QString& url)
{
    return decodeBody(body, url, [&] { return json::parse(body); });
}

Result<QVariant> DXDecodeReply(json::Reader& reader, const QString& url)
{
    return decodeBody(reader.text(), url, [&] { return reader.finish(); });
}

void DXSendAsynchronousRequest(http::Request request, const QObject* context, ReplyMode mode,
                               Completion<QVariant> completion)
{
    dispatch::run(
        context, [request = std::move(request), mode] { return DXSendSynchronousRequest(request, mode); },
        std::move(completion));
}
