#include "platform/credentials/CredentialStore.h"

#include "platform/SharedLibrary.h"
#include "platform/credentials/SecretFile.h"

#undef signals // GLib uses the word as a name
#include <libsecret/secret.h>

namespace credentials {

namespace {

/// The name under which the system keeps the version of the library whose header we build with.
constexpr const char* kSecretLibrary = "libsecret-1.so.0";

const SecretSchema kSchema = {
    "com.ondrix.TrovaneDesk.Credential",
    SECRET_SCHEMA_NONE,
    {{"service", SECRET_SCHEMA_ATTRIBUTE_STRING}, {"account", SECRET_SCHEMA_ATTRIBUTE_STRING}, {}}};

/// libsecret, opened the first time that the keyring is used: it brings GIO, a cipher library and some twenty more,
/// which every program that might one day read a password would otherwise load at its start.
struct Secrets {
    decltype(&secret_service_get_sync) serviceGetSync;
    decltype(&secret_password_lookup_sync) passwordLookupSync;
    decltype(&secret_password_store_sync) passwordStoreSync;
    decltype(&secret_password_clear_sync) passwordClearSync;
    decltype(&secret_password_free) passwordFree;
    decltype(&g_object_unref) objectUnref;
    decltype(&g_clear_error) clearError;

    static Result<Secrets> load()
    {
        const Result<SharedLibrary> library = SharedLibrary::open(kSecretLibrary);
        RETURN_IF_FAILED(library);
        Secrets secrets{};
        // GLib's functions come from the libraries that it brought in.
        for (const Result<>& found : {
                 library->find("secret_service_get_sync", secrets.serviceGetSync),
                 library->find("secret_password_lookup_sync", secrets.passwordLookupSync),
                 library->find("secret_password_store_sync", secrets.passwordStoreSync),
                 library->find("secret_password_clear_sync", secrets.passwordClearSync),
                 library->find("secret_password_free", secrets.passwordFree),
                 library->find("g_object_unref", secrets.objectUnref),
                 library->find("g_clear_error", secrets.clearError),
             }) {
            RETURN_IF_FAILED(found);
        }
        return secrets;
    }
};

/// Receives libsecret's error.
class Failure {
public:
    explicit Failure(const Secrets& secrets) : m_secrets(secrets) {}
    ~Failure() { m_secrets.clearError(&m_error); }
    Q_DISABLE_COPY_MOVE(Failure)

    GError** out() { return &m_error; }

    Result<> result() const
    {
        if (!m_error)
            return {};
        return Error{"Keyring", m_error->code, "The keyring could not be used: " + QString::fromUtf8(m_error->message)};
    }

private:
    const Secrets& m_secrets;
    GError* m_error = nullptr;
};

/// The desktop's keyring, or null where there is none. Its library is loaded only where there may be one, and a
/// keyring whose library is missing is an error, as the secrets in it could not be found.
Result<const Secrets*> keyring()
{
    static const Result<Secrets> secrets = [] {
        if (!qEnvironmentVariableIsEmpty("TROVANE_HOME") || qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
            return Result<Secrets>(Secrets{});
        return Secrets::load();
    }();
    static const bool hasService = [] {
        if (!secrets || !secrets->serviceGetSync)
            return false;
        SecretService* service = secrets->serviceGetSync(SECRET_SERVICE_OPEN_SESSION, nullptr, nullptr);
        if (service)
            secrets->objectUnref(service);
        return service != nullptr;
    }();
    RETURN_IF_FAILED(secrets);
    return hasService ? &*secrets : nullptr;
}

} // namespace

Result<std::optional<QString>> find(const QString& service, const QString& account)
{
    const Result<const Secrets*> secrets = keyring();
    RETURN_IF_FAILED(secrets);
    if (*secrets) {
        const Secrets& library = **secrets;
        Failure failure(library);
        const std::unique_ptr<gchar, decltype(Secrets::passwordFree)> secret(
            library.passwordLookupSync(&kSchema, nullptr, failure.out(), "service", qUtf8Printable(service), "account",
                                       qUtf8Printable(account), nullptr),
            library.passwordFree);
        RETURN_IF_FAILED(failure.result());
        if (secret)
            return QString::fromUtf8(secret.get());
    }
    // The secret may date from a session that had no keyring.
    return SecretFile().find(service, account);
}

Result<> store(const QString& service, const QString& account, const QString& secret)
{
    const Result<const Secrets*> secrets = keyring();
    RETURN_IF_FAILED(secrets);
    if (!*secrets)
        return SecretFile().change(service, account, secret);
    Failure failure(**secrets);
    (*secrets)->passwordStoreSync(&kSchema, SECRET_COLLECTION_DEFAULT, qUtf8Printable("TrovaneDesk: " + account),
                                  qUtf8Printable(secret), nullptr, failure.out(), "service", qUtf8Printable(service),
                                  "account", qUtf8Printable(account), nullptr);
    RETURN_IF_FAILED(failure.result());
    return SecretFile().change(service, account, std::nullopt);
}

Result<> remove(const QString& service, const QString& account)
{
    const Result<const Secrets*> secrets = keyring();
    RETURN_IF_FAILED(secrets);
    if (*secrets) {
        Failure failure(**secrets);
        (*secrets)->passwordClearSync(&kSchema, nullptr, failure.out(), "service", qUtf8Printable(service), "account",
                                      qUtf8Printable(account), nullptr);
        RETURN_IF_FAILED(failure.result());
    }
    return SecretFile().change(service, account, std::nullopt);
}

} // namespace credentials
