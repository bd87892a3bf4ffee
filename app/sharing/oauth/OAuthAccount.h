#pragma once

#include <QDateTime>
#include <QStringList>

#include <optional>

namespace sharing {

/// A signed-in user of an outside service, with their tokens. Never log one.
struct OAuthAccount {
    QString identifier;
    QString userName; ///< The e-mail address; empty when the service has not told it.
    QString accessToken;
    QString refreshToken;
    QString tokenType = QStringLiteral("Bearer");
    QDateTime expiresAt; ///< Invalid for a token that does not expire.
    QStringList scope;

    bool doesExpire() const { return expiresAt.isValid(); }

    /// The tokens as one text for the credential store, and back.
    QString toSecret() const;
    static std::optional<OAuthAccount> fromSecret(const QString& secret);
};

} // namespace sharing
