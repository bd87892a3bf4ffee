#include "platform/credentials/CredentialStore.h"

#include "platform/credentials/SecretFile.h"

#undef signals // GLib uses the word as a name
#include <libsecret/secret.h>

namespace credentials {

namespace {

const SecretSchema kSchema = {
    "com.ondrix.TrovaneDesk.Credential",
    SECRET_SCHEMA_NONE,
    {{"service", SECRET_SCHEMA_ATTRIBUTE_STRING}, {"account", SECRET_SCHEMA_ATTRIBUTE_STRING}, {}}};

/// Receives libsecret's error.
class Failure {
public:
    Failure() = default;
    ~Failure() { g_clear_error(&m_error); }
    Q_DISABLE_COPY_MOVE(Failure)

    GError** out() { return &m_error; }

    Result<> result() const
    {
        if (!m_error)
            return {};
        return Error{"Keyring", m_error->code, "The keyring could not be used: " + QString::fromUtf8(m_error->message)};
    }

private:
    GError* m_error = nullptr;
};

bool hasKeyring()
{
    static const bool answer = [] {
        if (!qEnvironmentVariableIsEmpty("TROVANE_HOME") || qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
            return false;
        SecretService* service = secret_service_get_sync(SECRET_SERVICE_OPEN_SESSION, nullptr, nullptr);
        if (service)
            g_object_unref(service);
        return service != nullptr;
    }();
    return answer;
}

} // namespace

Result<std::optional<QString>> find(const QString& service, const QString& account)
{
    if (hasKeyring()) {
        Failure failure;
        const std::unique_ptr<gchar, decltype(&secret_password_free)> secret(
            secret_password_lookup_sync(&kSchema, nullptr, failure.out(), "service", qUtf8Printable(service), "account",
                                        qUtf8Printable(account), nullptr),
            secret_password_free);
        RETURN_IF_FAILED(failure.result());
        if (secret)
            return QString::fromUtf8(secret.get());
    }
    // The secret may date from a session that had no keyring.
    return SecretFile().find(service, account);
}

Result<> store(const QString& service, const QString& account, const QString& secret)
{
    if (!hasKeyring())
        return SecretFile().change(service, account, secret);
    Failure failure;
    secret_password_store_sync(&kSchema, SECRET_COLLECTION_DEFAULT, qUtf8Printable("TrovaneDesk: " + account),
                               qUtf8Printable(secret), nullptr, failure.out(), "service", qUtf8Printable(service),
                               "account", qUtf8Printable(account), nullptr);
    RETURN_IF_FAILED(failure.result());
    return SecretFile().change(service, account, std::nullopt);
}

Result<> remove(const QString& service, const QString& account)
{
    if (hasKeyring()) {
        Failure failure;
        secret_password_clear_sync(&kSchema, nullptr, failure.out(), "service", qUtf8Printable(service), "account",
                                   qUtf8Printable(account), nullptr);
        RETURN_IF_FAILED(failure.result());
    }
    return SecretFile().change(service, account, std::nullopt);
}

} // namespace credentials
