#pragma once

#include "platform/Result.h"

namespace transfer {

/// The key by which an SFTP server proves who it is.
struct HostKey {
    QString host;
    int port = 0;
    QByteArray key; ///< In SSH's wire form.

    /// "SHA256:…", as ssh-keygen prints it.
    QString fingerprint() const;

    /// The key that a failure with `UnknownHostKey` was about.
    static std::optional<HostKey> fromError(const Error& error);
    QVariantMap toDetails() const;
};

/// The host keys that the user has accepted: a known_hosts file in the shared container.
namespace knownHosts {

enum class Verdict { Known, Unknown, Changed };

Verdict check(const HostKey& hostKey);
Result<> add(const HostKey& hostKey);
QString filePath();

} // namespace knownHosts

} // namespace transfer
