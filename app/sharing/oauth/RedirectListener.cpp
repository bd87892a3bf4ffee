/*
 * Receives the browser's return from a sign-in page over a loopback HTTP server, and accepts it by
 * matching a random state. The server's handler checks the address and answers the browser at
 * once, then posts the query to the listener, which judges state and code and reports the result.
 * `listen` has to succeed before the redirect address can be used, and redirects are dropped until
 * `newState` has run.
 */
#include "app/sharing/oauth/RedirectListener.h"

#include "app/sharing/oauth/OAuthClient.h"
#include "platform/Identifiers.h"
#include "platform/Texts.h"
#include "platform/http/Server.h"

namespace sharing {
namespace {

bool isRedirect(const http::ServerRequest& request, const QUrl& redirect)
{
    const QUrl asked("http://" + request.headers.value("Host"));
    return request.method == "GET" && asked.scheme() == redirect.scheme() && asked.host() == redirect.host() &&
           asked.port() == redirect.port(asked.port()) && request.path == redirect.path();
}

http::ServerResponse closingPage()
{
    const QString page = "<!doctype html><meta name='color-scheme' content='dark light'><title>TrovaneDesk</title>"
                         "<p style='font:1.2em sans-serif;text-align:center;margin-top:30vh'>" +
                         LocalizedString("share.signin.page").toHtmlEscaped();
    return http::ServerResponse::withData(page.toUtf8(), "text/html; charset=utf-8");
}

} // namespace

RedirectListener::RedirectListener(Completion<QString> redirected) : m_redirected(std::move(redirected)) {}

RedirectListener::~RedirectListener() = default;

Result<> RedirectListener::listen(const QUrl& redirect)
{
    if (m_server)
        return {};
    const auto handle = [this, redirect, recipient = dispatch::Recipient(this)](const http::ServerRequest& request) {
        if (!isRedirect(request, redirect))
            return http::ServerResponse::withStatus(404);
        // The page is returned before the query is judged, so the browser sees the same text for a
        // code, a refusal or a wrong state.
        recipient.post([this, query = request.query] { take(query); });
        return closingPage();
    };
    auto server = http::Server::start({.port = redirect.port(0), .loopbackOnly = true, .handle = handle});
    RETURN_IF_FAILED(server);
    m_server = std::move(*server);
    m_redirect = redirect;
    // With port 0 the system picks the port, so the real one is known only after the start.
    m_redirect.setPort(m_server->port());
    return {};
}

QString RedirectListener::newState()
{
    return m_state = newUUID();
}

Result<QString> RedirectListener::codeFrom(const QMap<QString, QString>& query) const
{
    // The state comes first: any web page can send the browser here, with an error text of its own.
    if (query.value("state") != m_state)
        return Error{kOAuthErrorDomain, OAuthWrongState, LocalizedString("share.signin.wrong.state")};
    if (const QString code = query.value("code"); !code.isEmpty())
        return code;
    return Error{kOAuthErrorDomain, OAuthRefused,
                 query.value("error_description", query.value("error", LocalizedString("share.signin.refused")))};
}

void RedirectListener::take(const QMap<QString, QString>& query)
{
    // An empty state means that no sign-in is open. Without this check, a query lacking a state
    // would compare equal to it and pass.
    if (m_state.isEmpty())
        return;
    const Result<QString> code = codeFrom(query);
    // Just a code uses up the state. A forged or refused redirect leaves it, so the real one can
    // still arrive.
    if (code)
        m_state.clear();
    m_redirected(code);
}

} // namespace sharing
