/*
 * Turns a transfer destination into a dictionary and back, and keeps its password in the
 * credential store. Reading can put a password in unsavedPassword, but writing leaves it out, so
 * saveUnsavedPassword() has to succeed before the new dictionary replaces the old one. password()
 * prefers the unsaved value, which lets a transfer run before that has happened.
 */
#include "workflow/TransferServer.h"

#include "platform/Format.h"
#include "platform/Values.h"
#include "platform/credentials/CredentialStore.h"
#include "workflow/DXJobItem.h"

namespace {

const QString kCredentialService = QStringLiteral("com.ondrix.corvix.transfer");

constexpr std::pair<const char*, QString TransferServer::*> kTexts[] = {
    {"name", &TransferServer::name}, {"server", &TransferServer::server},     {"protocol", &TransferServer::protocol},
    {"URL", &TransferServer::url},   {"username", &TransferServer::userName}, {"startpath", &TransferServer::startPath},
};

QString accountOf(const TransferServer& server)
{
    return formatText("%@://%@@%@:%d", server.protocol, server.userName, server.server, server.port);
}

} // namespace

TransferServer TransferServer::fromDictionary(const QVariantMap& dictionary)
{
    TransferServer result;
    for (const auto& [key, member] : kTexts)
        result.*member = dictionary.value(key).toString();
    result.port = static_cast<int>(values::toInteger(dictionary.value("port"), -1));
    result.unsavedPassword = dictionary.value(jobdata::kPassword).toString();
    return result;
}

QVariantMap TransferServer::toDictionary() const
{
    QVariantMap dictionary{{"port", port}};
    for (const auto& [key, member] : kTexts)
        dictionary.insert(key, this->*member);
    return dictionary;
}

Result<std::optional<QString>> TransferServer::storedPassword() const
{
    return credentials::find(kCredentialService, accountOf(*this));
}

Result<> TransferServer::storePassword(const QString& password) const
{
    return credentials::store(kCredentialService, accountOf(*this), password);
}

Result<> TransferServer::saveUnsavedPassword() const
{
    // With nothing unsaved this succeeds and leaves the stored entry alone.
    return unsavedPassword.isEmpty() ? Result<>() : storePassword(unsavedPassword);
}

Result<QString> TransferServer::password() const
{
    if (!unsavedPassword.isEmpty())
        return unsavedPassword;
    const auto stored = storedPassword();
    RETURN_IF_FAILED(stored);
    // No entry is not an error: the caller gets an empty password.
    return stored->value_or(QString());
}
