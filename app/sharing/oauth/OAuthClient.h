#pragma once

#include "app/Utils/Preference.h"
#include "app/sharing/oauth/OAuthAccount.h"
#include "app/sharing/oauth/WebRequests.h"

#include <QUrl>

#include <mutex>

namespace sharing {

inline const QString kOAuthErrorDomain = QStringLiteral("OAuth2");

enum OAuthError { OAuthRefused = -1001, OAuthWrongState = -1002, OAuthNoToken = -1003, OAuthAccountRemoved = -3001 };

/// How one service speaks OAuth 2.
struct OAuthService {
    enum class TokenRequest {
        BasicAndMultipart, ///< The client's credentials in a Basic header, the parameters in a multipart body.
        PlainForm,         ///< Everything in a URL-encoded body.
    };

    struct Endpoints {
        QString authorization;
        QString token;
        QString user;  ///< Answers an object with the signed-in user's "email".
        QUrl redirect; ///< On the loopback host. Without a port, any free one is taken.
    };

    QString name;         ///< As users know it.
    QString keychainName; ///< The service under which the credential store keeps the secret and the tokens.
    const Preference<QString>& clientID;
    const Preference<QString>& accountID;
    const Preference<QString>& email;
    std::function<Endpoints()> endpoints;
    QStringList scopes;
    Parameters extraAuthorizationParameters;
    TokenRequest tokenRequest;
    Error notSignedError;
};

/// The one signed-in account of a service: gets its tokens, keeps them fresh, and signs requests with them.
///
/// The forms with a `context`, and those marked so, never wait and take effect in the order of the calls. The others
/// wait for the keyring or the network, and may run on any thread but the window's.
class OAuthClient {
public:
    explicit OAuthClient(OAuthService service) : m_service(std::move(service)) {}

    const OAuthService& service() const { return m_service; }

    /// Whether both the client ID and the client secret are set.
    void isConfigured(const QObject* context, std::function<void(bool)> completion);
    void clientSecret(const QObject* context, std::function<void(QString)> completion);
    void setClientSecret(const QString& secret, const QObject* context, Completion<> completion);

    /// The page on which the user signs in. Never waits.
    QUrl authorizationURL(const QUrl& redirect, const QString& state) const;

    /// Trades the code of a redirect for a new account, which is not stored yet.
    Result<OAuthAccount> requestTokens(const QString& code, const QUrl& redirect) const;

    /// Makes it the signed account, and then asks the service for its user name. If only that fails, it stays signed.
    Result<OAuthAccount> completeSignIn(OAuthAccount account);

    Result<> saveSignedAccount(const OAuthAccount& account);

    /// Nothing unless the settings name an account and the credential store still holds its tokens.
    std::optional<OAuthAccount> signedAccount() const;
    void signedAccount(const QObject* context, std::function<void(std::optional<OAuthAccount>)> completion);

    /// Takes effect at once, and deletes the tokens in the background. Main thread.
    void signout();
    Notification<> signedOut;

    /// Sends the request as the signed account, refreshing its token when that has run out.
    Result<http::Response> send(http::Request request);

private:
    QString storedClientSecret() const;
    Result<OAuthAccount> exchange(Parameters parameters, OAuthAccount account) const;
    Result<OAuthAccount> refresh(const OAuthAccount& stale);

    const OAuthService m_service;
    std::mutex m_tokenChange; ///< Held across a refresh, so that only one runs and none undoes a sign-out.
    dispatch::Queue m_keyring;
};

} // namespace sharing
