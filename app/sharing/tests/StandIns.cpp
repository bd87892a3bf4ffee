/*
 * Runs small HTTP servers that play the Frame.io and YouTube services, and records what they
 * receive for tests to compare. Each request to a service's main server is logged in
 * `Service::start`, may be failed on demand, and otherwise goes to the `answer` of the derived
 * class, which shares sign-in and token checks through `authorize`, `grant` and `refuseStranger`.
 * Frame.io parts go to a second server, whose handler does its own locking. The constructors start
 * the server before they point the settings at it, because the address contains the port it got.
 */
#include "app/sharing/tests/StandIns.h"

#include "app/sharing/SharingSettings.h"
#include "app/sharing/frameio/DXFrameIOAPI.h"
#include "app/sharing/oauth/OAuthClient.h"
#include "app/sharing/youtube/YouTubeService.h"
#include "platform/Identifiers.h"
#include "platform/Json.h"
#include "tests/client/TestClient.h"

using http::ServerRequest;
using http::ServerResponse;
using support::required;

namespace standin {
namespace {

const QString kClientID = "the-client";
const QString kClientSecret = "se~cr-et";
const QVariantMap kUser{{"id", "user"}, {"email", "ann@example.com"}};

ServerResponse reply(const QVariant& value)
{
    return ServerResponse::withData(json::serialize(value), "application/json");
}

ServerResponse status(int code, const http::Headers& headers = {})
{
    return {.status = code, .headers = headers};
}

// Gives an empty map for a body that is not multipart or has no length, which the callers' field
// checks then refuse. The pattern wants the value right after the name and on one line:
// `name="type"`, a blank line and `file` give type = file.
Fields multipartFields(const ServerRequest& request)
{
    Fields fields;
    if (!request.headers.value("Content-Type").startsWith("multipart/form-data; boundary=") ||
        !request.headers.contains("Content-Length"))
        return fields;
    const QRegularExpression part("name=\"(\\w+)\"\r\n\r\n(.*)\r\n--");
    for (const auto& match : part.globalMatch(QString::fromUtf8(request.body)))
        fields.insert(match.captured(1), match.captured(2));
    return fields;
}

void configure(sharing::OAuthClient& client)
{
    client.service().clientID.set(kClientID);
    // Waits until the secret is stored, so that a sign-in right after construction finds it.
    required(support::await([&](auto done) { client.setClientSecret(kClientSecret, nullptr, done); }));
}

void append(Guarded<QStringList>& log, const QString& line)
{
    // Adds the line in place under the list's guard. A separate `get` and `set` could lose a line
    // that came in between.
    log.with([&](QStringList& lines) { lines << line; });
}

} // namespace

int browse(const QString& url)
{
    return required(http::send({.url = url, .followRedirects = true})).status;
}

void Service::start()
{
    const auto handle = [this](const ServerRequest& request) {
        // Held for the whole answer, so `answer` and the helpers below it use the codes and tokens
        // without locking. They must not call `requests`, `failOnce` or `revokeAccessToken`, which
        // lock this non-recursive mutex again.
        const std::scoped_lock lock(m_mutex);
        // Logged first, because `fails` looks at the last entry. Requests that are made to fail
        // are therefore in the log too.
        m_requests << request.method + ' ' + request.target;
        const auto fails = [this](const QString& beginning) { return m_requests.last().startsWith(beginning); };
        // One request uses up all the beginnings that match it, so asking twice for the same
        // failure before it happens still fails only one request.
        return m_failures.removeIf(fails) > 0 ? status(500) : answer(request);
    };
    m_server = required(http::Server::start({.loopbackOnly = true, .handle = handle}));
}

QString Service::host() const
{
    return QString("http://127.0.0.1:%1").arg(m_server->port());
}

QStringList Service::requests(const QString& beginning) const
{
    const std::scoped_lock lock(m_mutex);
    // Escaped, so that characters such as `?` and `.` in a target are taken literally. An empty
    // beginning matches every request.
    return m_requests.filter(QRegularExpression('^' + QRegularExpression::escape(beginning)));
}

void Service::failOnce(const QString& beginning)
{
    const std::scoped_lock lock(m_mutex);
    m_failures << beginning;
}

void Service::revokeAccessToken()
{
    const std::scoped_lock lock(m_mutex);
    // The client still holds the old token and gets 401 for it. The refresh token stays valid, so
    // `grant` can give out a new pair.
    m_accessToken = newUUID();
}

ServerResponse Service::authorize(const ServerRequest& request)
{
    const Fields& query = request.query;
    if (query["client_id"] != kClientID || query["response_type"] != "code" || query["scope"].isEmpty() ||
        query["state"].size() < 8)
        return status(400);
    // Replaces a code that was not used yet. `grant` compares both values, so the tokens must be
    // requested with the same redirect address as the code.
    m_code = newUUID();
    m_redirect = query["redirect_uri"];
    return status(302, {{"Location", m_redirect + "?code=" + m_code + "&state=" + query["state"]}});
}

ServerResponse Service::grant(const Fields& form, const http::BasicCredentials& client)
{
    if (client.user != kClientID || client.password != kClientSecret)
        return status(401);
    // The exchange spends the pending code even when the comparison fails, so a second try with
    // the same code gets 400.
    const bool hasCode = form["grant_type"] == "authorization_code" && !m_code.isEmpty() &&
                         form["code"] == std::exchange(m_code, {}) && form["redirect_uri"] == m_redirect;
    if (!hasCode && (form["grant_type"] != "refresh_token" || form["refresh_token"] != m_refreshToken))
        return status(400);
    m_accessToken = newUUID();
    // Each grant replaces both tokens, so a client that keeps using its earlier refresh token is
    // refused.
    m_refreshToken = newUUID();
    return reply(QVariantMap{{"access_token", m_accessToken},
                             {"refresh_token", m_refreshToken},
                             {"token_type", "bearer"},
                             {"expires_in", 3600}});
}

// Gives the refusal to send, or nothing when the request carries the current access token.
std::optional<ServerResponse> Service::refuseStranger(const ServerRequest& request) const
{
    if (request.headers.value("Authorization") == "Bearer " + m_accessToken)
        return std::nullopt;
    return status(401, {{"WWW-Authenticate", "Bearer error=\"invalid_token\""}});
}

// The storage port is reserved once and kept, so that upload addresses given out earlier work
// again after the storage server was stopped and restarted.
FrameIO::FrameIO() : m_storagePort(support::reservePort())
{
    start();
    setStorageRunning(true);
    preferences::frameIOOAuthHost.set(host());
    preferences::frameIOAPIHost.set(host());
    configure(sharing::DXFrameIOAPI::oauth());
}

FrameIO::~FrameIO()
{
    {
        const std::scoped_lock lock(m_mutex);
        // Without an entry a held part falls back to 200. `store` calls that are still waiting can
        // then finish before the servers are taken down.
        m_partAnswers.clear();
    }
    m_released.notify_all();
    // Both servers go while the members and the overrides that their handlers use still exist.
    m_storage.reset();
    m_server.reset();
}

void FrameIO::signIn()
{
    sharing::OAuthClient& client = sharing::DXFrameIOAPI::oauth();
    const QUrl redirect = client.service().endpoints().redirect;
    const QUrl page = client.authorizationURL(redirect, newUUID());
    // The code is read from the redirect itself, so nothing has to listen at the redirect address.
    const QUrl location = required(http::send({.url = page.toEncoded()})).headers.value("Location");
    required(
        client.completeSignIn(required(client.requestTokens(QUrlQuery(location).queryItemValue("code"), redirect))));
}

void FrameIO::setStorageRunning(bool running)
{
    // The old server must give up the port before a new one can take it.
    m_storage.reset();
    if (running)
        m_storage = required(http::Server::start(
            {.port = m_storagePort, .loopbackOnly = true, .handle = std::bind_front(&FrameIO::store, this)}));
}

void FrameIO::answerPart(const QString& part, int status)
{
    const std::scoped_lock lock(m_mutex);
    m_partAnswers[part] = status;
    m_released.notify_all();
}

ServerResponse FrameIO::store(const ServerRequest& request)
{
    // A signed address takes no second authorization, and only the headers that it was signed for.
    if (request.method != "PUT" || request.headers.contains("Authorization") ||
        !request.headers.contains("Content-Length") || request.headers.value("Content-Type") != "video/quicktime")
        return status(403);
    const QString part = request.path.mid(1);
    // Logged before the wait, so a test can see that a held part has arrived.
    append(parts, part + '=' + request.body.left(16));
    std::unique_lock lock(m_mutex);
    // Waiting releases the mutex, so `answerPart` and the main server can go on meanwhile. A part
    // without an entry gets 200 at once.
    m_released.wait(lock, [&] { return m_partAnswers.value(part, 200) != kHold; });
    return status(m_partAnswers.value(part, 200));
}

ServerResponse FrameIO::answer(const ServerRequest& request)
{
    const Fields form = multipartFields(request);
    if (request.path == "/oauth2/auth")
        return authorize(request);
    // The client has to identify itself in the Authorization header. Its id or secret in the form
    // is an error here, and so is a missing scope.
    if (request.path == "/oauth2/token")
        return form.contains("client_id") || form.contains("client_secret") || !form.contains("scope")
                   ? status(400)
                   : grant(form, request.credentials().value_or(http::BasicCredentials()));
    if (const auto refusal = refuseStranger(request))
        return *refusal;

    const auto one = [](const QVariantMap& object) { return QVariantList{object}; };
    // The keys are compared with the raw target, query included. The slash in "root/1" must
    // therefore arrive as `%2F`, or the answer is 404.
    const QMap<QString, QVariant> readable{
        {"/v2/me", kUser},
        {"/v2/teams", one({{"id", "team"}, {"name", "Studio"}})},
        {"/v2/teams/team/projects", one({{"id", "film"}, {"name", "Film"}, {"root_asset_id", "root/1"}})},
        {"/v2/assets/root%2F1/children?type=folder", one({{"id", "dailies"}, {"name", "Dailies"}, {"type", "folder"}})},
        {"/v2/assets/dailies/children?type=folder", QVariantList()}};
    if (request.method == "GET")
        return readable.contains(request.target) ? reply(readable[request.target]) : status(404);

    // In "/v2/assets/file1/comments" section 3 is "file1" and section 4 is "comments"; section 0
    // is the empty text before the first slash.
    const QString id = request.target.section('/', 3, 3);
    const QString relation = request.target.section('/', 4);
    if (request.method == "POST" && relation == "children")
        return create(id, form);
    if (request.method == "POST" && relation == "comments" && !form["text"].isEmpty()) {
        append(comments, id + '@' + form["timestamp"] + ' ' + form["text"]);
        return reply(QVariantMap{{"id", newUUID()}});
    }
    return status(request.method == "DELETE" && relation.isEmpty() ? 200 : 422);
}

ServerResponse FrameIO::create(const QString& parent, const Fields& form)
{
    // A size that is not a number converts to 0 and is refused as well.
    if (form["type"] != "file" || form["name"].isEmpty() || !form.contains("filetype") || form["filesize"].toInt() <= 0)
        return status(422);
    append(files, parent + '/' + form["name"] + ' ' + form["filesize"]);
    // Counted after the append, so the first file is "file1". The lock held by `start` keeps two
    // requests from getting the same number.
    const QString id = QString("file%1").arg(files.get().size());
    QStringList addresses;
    for (const int part : {0, 1, 2})
        addresses << QString("http://127.0.0.1:%1/%2/%3?signature=x").arg(m_storagePort).arg(id).arg(part);
    return reply(QVariantMap{{"id", id}, {"name", form["name"]}, {"upload_urls", addresses}});
}

YouTube::YouTube()
{
    start();
    // One server plays all three hosts; `answer` tells them apart by path.
    for (const auto* setting :
         {&preferences::youTubeSignInHost, &preferences::youTubeTokenHost, &preferences::youTubeAPIHost})
        setting->set(host());
    configure(sharing::youtube::oauth());
}

YouTube::~YouTube()
{
    // Stops the server while `answer` still leads to this class and the members it fills exist.
    m_server.reset();
}

ServerResponse YouTube::answer(const ServerRequest& request)
{
    if (request.path == "/o/oauth2/v2/auth")
        return authorize(request);
    if (request.path == "/token" && request.headers.value("Content-Type") == "application/x-www-form-urlencoded") {
        Fields form;
        for (const auto& [name, value] : QUrlQuery(QString::fromUtf8(request.body)).queryItems(QUrl::FullyDecoded))
            form.insert(name, value);
        // Here the client identifies itself in the form, unlike with `FrameIO`.
        return grant(form, {form["client_id"], form["client_secret"]});
    }
    if (const auto refusal = refuseStranger(request))
        return *refusal;
    if (request.path == "/oauth2/v3/userinfo")
        return reply(kUser);
    if (request.path == "/session" && request.method == "PUT")
        return receive(request);
    // The query must match exactly, so an additional parameter is refused too.
    if (request.path != "/upload/youtube/v3/videos" || request.method != "POST" ||
        request.query != Fields{{"uploadType", "resumable"}, {"part", "snippet,status"}})
        return status(400);
    video.set(required(json::parseObject(request.body)));
    contentType.set(request.headers.value("X-Upload-Content-Type"));
    m_size = request.headers.value("X-Upload-Content-Length").toLongLong();
    return status(200, {{"Location", host() + "/session"}});
}

ServerResponse YouTube::receive(const ServerRequest& request)
{
    if (isOverloaded)
        return status(503);
    const QByteArray held = bytes.get();
    const QString range = request.headers.value("Content-Range");
    // A question about the state of the upload. With 42 bytes held the answer is "bytes=0-41";
    // with none there is no Range header.
    if (range == QString("bytes */%1").arg(m_size))
        return held.isEmpty() ? status(308) : status(308, {{"Range", QString("bytes=0-%1").arg(held.size() - 1)}});
    // The rest must start right after the bytes held and run to the end, so a gap or an overlap
    // gets 400.
    if (range != QString("bytes %1-%2/%3").arg(held.size()).arg(m_size - 1).arg(m_size))
        return status(400);
    // Reads and clears the switch in one step, so only one transfer breaks. Of 1000 bytes the
    // first 500 are kept, and the next transfer has to start at 500.
    const bool breaks = losesSecondHalf.exchange(false);
    bytes.set(held + request.body.left(breaks ? m_size / 2 : m_size));
    return breaks ? status(503) : reply(QVariantMap{{"id", "video1"}});
}

} // namespace standin
