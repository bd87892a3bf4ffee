/*
 * Signs a user in by the OAuth 2.0 authorization code flow and sends requests with the tokens.
 * authorizationURL starts the flow, requestTokens trades the code for an account, and
 * completeSignIn stores it and asks for the e-mail address. The tokens lie in the credential store
 * under the account's identifier, while the identifier and address lie in the service's settings;
 * signedAccount joins the two. send renews tokens when needed, and m_tokenChange keeps a refresh
 * and the removal at sign-out from overlapping.
 */
#include "app/sharing/oauth/OAuthClient.h"

#include "platform/Clock.h"
#include "platform/Identifiers.h"
#include "platform/Log.h"
#include "platform/Texts.h"
#include "platform/credentials/CredentialStore.h"

namespace sharing {
namespace {

const QString kClientSecretAccount = QStringLiteral("client secret");
constexpr int kSecondsOfGrace = 10;

bool hasExpired(const OAuthAccount& account)
{
    return account.doesExpire() && account.expiresAt.secsTo(Clock::now()) > kSecondsOfGrace;
}

bool rejectsToken(const http::Response& answer)
{
    // The reason may stand in the header or in the body. A 401 that names neither reason is not
    // put down to the token, so it causes no refresh.
    const QString reason = answer.headers.value("WWW-Authenticate") + QString::fromUtf8(answer.body);
    return answer.status == 401 && (reason.contains("invalid_token") || reason.contains("expired_token"));
}

} // namespace

QString OAuthClient::storedClientSecret() const
{
    // A failed lookup and a missing entry both give an empty string.
    return credentials::find(m_service.keychainName, kClientSecretAccount).valueOr({}).value_or(QString());
}

void OAuthClient::isConfigured(const QObject* context, std::function<void(bool)> completion)
{
    // The client ID is tested first, so an empty one spares the look into the credential store.
    m_keyring.run(
        context, [this] { return !m_service.clientID().isEmpty() && !storedClientSecret().isEmpty(); },
        std::move(completion));
}

void OAuthClient::clientSecret(const QObject* context, std::function<void(QString)> completion)
{
    m_keyring.run(
        context, [this] { return storedClientSecret(); }, std::move(completion));
}

void OAuthClient::setClientSecret(const QString& secret, const QObject* context, Completion<> completion)
{
    const auto save = [this, secret] {
        // An empty secret removes the entry, after which isConfigured gives false.
        return secret.isEmpty() ? credentials::remove(m_service.keychainName, kClientSecretAccount)
                                : credentials::store(m_service.keychainName, kClientSecretAccount, secret);
    };
    m_keyring.run(context, save, std::move(completion));
}

QUrl OAuthClient::authorizationURL(const QUrl& redirect, const QString& state) const
{
    // OAuth requires the redirect_uri here to be the same as the one later passed to
    // requestTokens.
    const Parameters parameters{{"response_type", "code"},
                                {"client_id", m_service.clientID()},
                                {"redirect_uri", redirect.toString()},
                                {"scope", m_service.scopes.join(' ')},
                                {"state", state}};
    return m_service.endpoints().authorization + '?' + encodeQuery(parameters + m_service.extraAuthorizationParameters);
}

Result<OAuthAccount> OAuthClient::requestTokens(const QString& code, const QUrl& redirect) const
{
    // Each sign-in gets a new identifier, and so its own entry in the credential store. The
    // requested scopes stand in case the reply names none.
    return exchange({{"grant_type", "authorization_code"}, {"redirect_uri", redirect.toString()}, {"code", code}},
                    {.identifier = newUUID(), .scope = m_service.scopes});
}

Result<OAuthAccount> OAuthClient::exchange(Parameters parameters, OAuthAccount account) const
{
    http::Request request{
        .url = m_service.endpoints().token, .method = "POST", .headers = {{"Accept", "application/json"}}};
    const http::BasicCredentials client{m_service.clientID(), storedClientSecret()};
    // The client identifies itself in one of two ways: by a Basic header with the fields in a form
    // body, or by client_id and client_secret among the URL-encoded fields.
    if (m_service.tokenRequest == OAuthService::TokenRequest::BasicAndMultipart) {
        parameters.append({"scope", m_service.scopes.join(' ')});
        request.headers.set("Authorization", client.toHeader());
        request.body = formFields(parameters);
    } else {
        parameters += Parameters{{"client_id", client.user}, {"client_secret", client.password}};
        request.headers.set("Content-Type", "application/x-www-form-urlencoded");
        request.body = encodeQuery(parameters).toUtf8();
    }

    const Result<QVariant> reply = decodeReply(http::send(request));
    RETURN_IF_FAILED(reply);
    const QVariantMap tokens = reply->toMap();
    account.accessToken = tokens.value("access_token").toString();
    // A reply can be well formed and still carry no token; that counts as a failure.
    if (account.accessToken.isEmpty())
        return Error{kOAuthErrorDomain, OAuthNoToken, LocalizedString("share.signin.no.token", m_service.name)};
    // A refresh may leave out what stays as it was.
    account.refreshToken = tokens.value("refresh_token", account.refreshToken).toString();
    // The scopes travel as one text: "read write" becomes two entries. Skipping empty parts turns
    // an empty text into an empty list, not into one blank scope.
    account.scope = tokens.value("scope", account.scope.join(' ')).toString().split(' ', Qt::SkipEmptyParts);
    const qint64 lifetime = tokens.value("expires_in").toLongLong();
    // A missing expires_in reads as 0 and gives an invalid date, which means that the token does
    // not expire; 3600 gives one hour from now.
    account.expiresAt = lifetime > 0 ? Clock::now().addSecs(lifetime) : QDateTime();
    return account;
}

Result<OAuthAccount> OAuthClient::completeSignIn(OAuthAccount account)
{
    // The account must be saved before the request below, because send takes its tokens from the
    // stored account.
    RETURN_IF_FAILED(saveSignedAccount(account));
    const Result<QVariant> user = decodeReply(send({.url = m_service.endpoints().user}));
    RETURN_IF_FAILED(user);
    account.userName = user->toMap().value("email").toString();
    m_service.email.set(account.userName);
    return account;
}

Result<> OAuthClient::saveSignedAccount(const OAuthAccount& account)
{
    // The tokens are stored first: if that fails, the settings still name the former account.
    // accountID is set last, so whoever follows it finds the tokens and the address in place.
    RETURN_IF_FAILED(credentials::store(m_service.keychainName, account.identifier, account.toSecret()));
    m_service.email.set(account.userName);
    m_service.accountID.set(account.identifier);
    return {};
}

std::optional<OAuthAccount> OAuthClient::signedAccount() const
{
    const QString identifier = m_service.accountID();
    if (identifier.isEmpty())
        return std::nullopt;
    // A failed lookup is treated like a missing entry: nobody is signed in.
    const std::optional<QString> secret = credentials::find(m_service.keychainName, identifier).valueOr({});
    std::optional<OAuthAccount> account = secret ? OAuthAccount::fromSecret(*secret) : std::nullopt;
    if (account) {
        account->identifier = identifier;
        account->userName = m_service.email();
    }
    return account;
}

void OAuthClient::signedAccount(const QObject* context, std::function<void(std::optional<OAuthAccount>)> completion)
{
    m_keyring.run(
        context, [this] { return signedAccount(); }, std::move(completion));
}

void OAuthClient::signout()
{
    // The identifier is read before the settings are cleared, as the removal below needs it. Once
    // they are cleared, signedAccount gives nothing, even while the tokens are still stored.
    const QString identifier = m_service.accountID();
    m_service.accountID.remove();
    m_service.email.remove();
    if (identifier.isEmpty())
        return;
    m_keyring.post([this, identifier] {
        // A refresh under way may yet store new tokens under this identifier. Waiting for it makes
        // the removal come last.
        const std::scoped_lock lock(m_tokenChange);
        if (const Result<> removed = credentials::remove(m_service.keychainName, identifier); !removed)
            logLine("signout error : %@", removed.error());
    });
    signedOut.post();
}

Result<OAuthAccount> OAuthClient::refresh(const OAuthAccount& stale)
{
    const std::scoped_lock lock(m_tokenChange);
    // The account is read again under the lock. If two requests both fail with token A, the first
    // one replaces it with B, and the second finds B here and uses it without another exchange.
    const std::optional<OAuthAccount> current = signedAccount();
    if (!current)
        return m_service.notSignedError;
    if (current->accessToken != stale.accessToken) // Another request has refreshed it meanwhile.
        return *current;
    Result<OAuthAccount> fresh =
        exchange({{"grant_type", "refresh_token"}, {"refresh_token", current->refreshToken}}, *current);
    RETURN_IF_FAILED(fresh);
    // Only the tokens are written. Setting accountID again could bring back an account that
    // signout has just cleared.
    RETURN_IF_FAILED(credentials::store(m_service.keychainName, fresh->identifier, fresh->toSecret()));
    return fresh;
}

Result<http::Response> OAuthClient::send(http::Request request)
{
    // It takes a Result so that the error of a failed refresh passes straight through. The request
    // is held by reference and gets its Authorization header anew for each attempt.
    const auto sendAs = [&request](const Result<OAuthAccount>& account) -> Result<http::Response> {
        RETURN_IF_FAILED(account);
        request.headers.set("Authorization", account->tokenType + ' ' + account->accessToken);
        request.headers.set("Accept", "application/json");
        return http::send(request);
    };

    const std::optional<OAuthAccount> account = signedAccount();
    if (!account)
        return m_service.notSignedError;
    const bool canRefresh = !account->refreshToken.isEmpty();
    if (canRefresh && hasExpired(*account))
        return sendAs(refresh(*account));
    Result<http::Response> answer = sendAs(*account);
    // A rejected token leads to one refresh and one more attempt, whose answer is final. Without a
    // refresh token, or when the request itself failed, the first answer is returned.
    return canRefresh && answer && rejectsToken(*answer) ? sendAs(refresh(*account)) : answer;
}

} // namespace sharing
