/*
 * Keeps all secrets in one JSON object, sealed as a whole with libsodium's secretbox. A lookup
 * opens the file and picks one entry; a change takes a lock, loads everything, edits the map and
 * writes it all again. The key lies in its own file and is made by the first save that finds none
 * of the right size.
 */
#include "platform/credentials/SecretFile.h"

#include "platform/FileDescriptor.h"
#include "platform/Files.h"
#include "platform/Folders.h"
#include "platform/Json.h"
#include "platform/Log.h"
#include "platform/Paths.h"

#include <sodium.h>

namespace credentials {

namespace {

const QString kErrorDomain = "SecretFile";
// The sealed file is a 24-byte nonce, a 16-byte authentication tag and then the cipher text, so 10
// bytes of JSON make a file of 50.
constexpr qsizetype kHeaderSize = crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES;

unsigned char* raw(QByteArray& bytes)
{
    return reinterpret_cast<unsigned char*>(bytes.data());
}

QByteArray randomBytes(qsizetype count)
{
    QByteArray bytes(count, '\0');
    randombytes_buf(bytes.data(), count);
    return bytes;
}

// Encoding both parts leaves the joining slash as the only one: "ftp" and "anna" give "ftp/anna",
// while "ftp/anna" and "" give "ftp%2Fanna/".
QString entryName(const QString& service, const QString& account)
{
    return service.toUtf8().toPercentEncoding() + '/' + account.toUtf8().toPercentEncoding();
}

} // namespace

SecretFile::SecretFile()
    : m_path(paths::join(folders::container(), "credentials.sealed")),
      m_keyPath(paths::join(folders::settings(), "credentials.key"))
{
    [[maybe_unused]] static const int initialised = sodium_init();
}

Result<std::optional<QString>> SecretFile::find(const QString& service, const QString& account) const
{
    const Result<QVariantMap> secrets = load();
    RETURN_IF_FAILED(secrets);
    const QVariant secret = secrets->value(entryName(service, account));
    // A secret stored as an empty string is still a valid value, so it is told apart from a
    // missing one.
    return secret.isValid() ? std::optional(secret.toString()) : std::nullopt;
}

Result<> SecretFile::change(const QString& service, const QString& account, const std::optional<QString>& secret) const
{
    // The lock spans both the load and the save. Otherwise two writers could start from the same
    // map, and the later save would drop the other's entry.
    const Result<FileDescriptor> otherWriters =
        FileDescriptor::lock(paths::join(folders::runtime(), "credentials.lock"));
    RETURN_IF_FAILED(otherWriters);
    Result<QVariantMap> secrets = load();
    if (!secrets && secrets.error().domain == kErrorDomain) {
        // Without this, one damaged file would keep every password from ever being saved again.
        logLine("%@", secrets.error());
        RETURN_IF_FAILED(files::setAside(m_path));
        secrets = QVariantMap();
    }
    RETURN_IF_FAILED(secrets);
    // Removing an entry that isn't there returns before the save, so it creates neither a file nor
    // a key.
    if (secret)
        secrets->insert(entryName(service, account), *secret);
    else if (secrets->remove(entryName(service, account)) == 0)
        return {};
    return save(*secrets);
}

Result<QVariantMap> SecretFile::load() const
{
    Result<QByteArray> sealed = files::read(m_path);
    if (!sealed && sealed.error().isNotFound())
        return QVariantMap();
    RETURN_IF_FAILED(sealed);
    // A missing key is let through here and reported below as unreadable passwords, which `change`
    // can recover from; other read errors are returned as they are.
    Result<QByteArray> key = files::read(m_keyPath);
    if (!key && !key.error().isNotFound())
        return key.error();

    // A 7-byte file would give a size of -33, hence the floor of zero. The size checks come before
    // the decryption, which would otherwise read past the end of a short key or file.
    QByteArray plain(std::max<qsizetype>(0, sealed->size() - kHeaderSize), '\0');
    if (!key || key->size() != crypto_secretbox_KEYBYTES || sealed->size() < kHeaderSize ||
        crypto_secretbox_open_easy(raw(plain), raw(*sealed) + crypto_secretbox_NONCEBYTES,
                                   sealed->size() - crypto_secretbox_NONCEBYTES, raw(*sealed), raw(*key)) != 0)
        return Error{kErrorDomain, 1, formatText("The saved passwords in %@ can't be read.", m_path)};
    return json::parseObject(plain);
}

Result<> SecretFile::save(const QVariantMap& secrets) const
{
    // A failed read counts as a key of the wrong size. Replacing it loses nothing, as `change` has
    // by now opened the old file with its key, found none or set it aside.
    QByteArray key = files::read(m_keyPath).valueOr({});
    if (key.size() != crypto_secretbox_KEYBYTES) {
        key = randomBytes(crypto_secretbox_KEYBYTES);
        RETURN_IF_FAILED(files::write(m_keyPath, key, files::Access::OwnerOnly));
    }
    QByteArray plain = json::serialize(secrets);
    // Each save draws a new nonce, since using one twice with the same key would expose the
    // contents. The resize keeps it at the front.
    QByteArray sealed = randomBytes(crypto_secretbox_NONCEBYTES);
    sealed.resize(kHeaderSize + plain.size());
    crypto_secretbox_easy(raw(sealed) + crypto_secretbox_NONCEBYTES, raw(plain), plain.size(), raw(sealed), raw(key));
    return files::write(m_path, sealed, files::Access::OwnerOnly);
}

} // namespace credentials
