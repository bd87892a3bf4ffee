/*
 * Turns an account's tokens into one JSON text for the credential store and reads them back, so
 * the keys in the two methods must agree.
 */
#include "app/sharing/oauth/OAuthAccount.h"

#include "platform/Json.h"

namespace sharing {

QString OAuthAccount::toSecret() const
{
    // identifier and userName are left out: OAuthClient files the text under the identifier and
    // fills in both from the service's settings.
    return QString::fromUtf8(json::serialize(QVariantMap{{"accessToken", accessToken},
                                                         {"refreshToken", refreshToken},
                                                         {"tokenType", tokenType},
                                                         {"expiresAt", expiresAt.toString(Qt::ISODate)},
                                                         {"scope", scope}}));
}

std::optional<OAuthAccount> OAuthAccount::fromSecret(const QString& secret)
{
    const Result<QVariantMap> stored = json::parseObject(secret.toUtf8());
    if (!stored)
        return std::nullopt;
    // An invalid expiry is written as empty text, which parses as invalid again, so doesExpire
    // stays false.
    return OAuthAccount{.accessToken = stored->value("accessToken").toString(),
                        .refreshToken = stored->value("refreshToken").toString(),
                        .tokenType = stored->value("tokenType").toString(),
                        .expiresAt = QDateTime::fromString(stored->value("expiresAt").toString(), Qt::ISODate),
                        .scope = stored->value("scope").toStringList()};
}

} // namespace sharing
