#pragma once

#include "platform/Result.h"

namespace credentials {

/// Secrets for a desktop without a keyring. The file is encrypted with a key that lies in another folder, so a copy
/// or backup of the data folder gives nothing away. Both are readable by their owner only.
class SecretFile {
public:
    SecretFile();

    Result<std::optional<QString>> find(const QString& service, const QString& account) const;

    /// Stores the secret, or with none removes it.
    Result<> change(const QString& service, const QString& account, const std::optional<QString>& secret) const;

private:
    Result<QVariantMap> load() const;
    Result<> save(const QVariantMap& secrets) const;

    QString m_path;
    QString m_keyPath;
};

} // namespace credentials
