/*
 * Keeps accounts in a map and checks Basic credentials against it. The table starts empty or with
 * the local administrator; addUsers then merges the entries of a parsed user file, asking the
 * credential store for passwords that the entries lack. Authentication looks the digest up by user
 * name, compares it with the supplied text and returns a copy of the account. Nothing here locks,
 * so a table must be filled before threads share it.
 */
#include "CorvixWAS/access/UserTable.h"

#include "platform/Log.h"
#include "platform/Paths.h"
#include "platform/Values.h"
#include "platform/credentials/CredentialStore.h"
#include "service-links/request/DXBookmarkUtil.h"
#include "service-links/request/Vocabulary.h"

namespace server {

namespace {

QString storedDigest(const QString& userID)
{
    const auto digest = credentials::find(kDXUserCredentialService, userID);
    // A failed lookup and one that finds nothing both end as an empty text, which authenticate
    // refuses; only the failure is logged.
    if (!digest) {
        logLine("Failed to read the password of %@. (%@)", userID, digest.error());
        return {};
    }
    return digest->value_or(QString());
}

/// Takes as long wherever the texts differ, so that a digest can't be guessed digit by digit.
bool isSameSecret(const QString& stored, const QString& supplied)
{
    // The loop indexes both texts up to the stored length, so unequal lengths must leave here.
    if (stored.size() != supplied.size())
        return false;
    // Gathers the differing bits of each pair: 'a' (0x61) against 'c' (0x63) leaves 2, and no
    // later pair can clear it.
    int difference = 0;
    for (qsizetype index = 0; index < stored.size(); ++index)
        difference |= stored[index].unicode() ^ supplied[index].unicode();
    return difference == 0;
}

} // namespace

QString UserTable::pathOfUserFile()
{
    return paths::join(DXBookmarkUtil::preferenceFolder(), kDXCorvixUserFileName);
}

UserTable::UserTable(const QString& localDigest)
{
    m_users[kDXLocalUserID] = {.userID = kDXLocalUserID, .password = localDigest, .type = DXUser::kAdministratorType};
}

bool UserTable::addUsers(const QVariantMap& file, const std::optional<QString>& onlyUserID)
{
    const QVariant entries = file.value(kDXCorvixUsers);
    // A file without the list is valid and adds nobody; only a value of another type is malformed.
    if (entries.isValid() && !values::isList(entries)) {
        logLine("Failed to parsing %@", pathOfUserFile());
        return false;
    }
    for (const QVariant& entry : entries.toList()) {
        auto user = DXUser::fromDictionary(entry.toMap());
        // A bad entry is logged and skipped, and the call still returns true.
        if (!user) {
            logLine("Failed to parsing %@", pathOfUserFile());
            continue;
        }
        if (onlyUserID && user->userID != *onlyUserID)
            continue;
        // Comes after the filter, so the store is asked only about accounts that are kept.
        if (user->password.isEmpty())
            user->password = storedDigest(user->userID);
        m_users.insert(user->userID, *user);
    }
    return true;
}

std::optional<QString> UserTable::passwordForUserID(const QString& userID) const
{
    const auto user = m_users.find(userID);
    return user == m_users.end() ? std::nullopt : std::optional(user->password);
}

std::optional<DXUser> UserTable::authenticate(const http::ServerRequest& request) const
{
    const auto supplied = request.credentials();
    return supplied ? authenticate(*supplied) : std::nullopt;
}

std::optional<DXUser> UserTable::authenticate(const http::BasicCredentials& supplied) const
{
    // An account whose digest could not be found must not open to the empty password.
    const QString stored = passwordForUserID(supplied.user).value_or(QString());
    if (stored.isEmpty() || !isSameSecret(stored, supplied.password))
        return std::nullopt;
    return m_users.value(supplied.user);
}

} // namespace server
