#pragma once

#include "platform/Result.h"

/// Where a transfer action sends files. Its password lives in the credential store, under the protocol, host, port
/// and user, and is never written to a workflow or a job.
struct TransferServer {
    QString name;
    QString server; ///< The host.
    QString protocol;
    QString url; ///< Of the destination folder.
    QString userName;
    int port = -1;
    QString startPath;

    /// A password on its way to the credential store: just typed, or found in an older workflow file.
    QString unsavedPassword;

    static TransferServer fromDictionary(const QVariantMap& dictionary);
    QVariantMap toDictionary() const; ///< Without any password.

    /// A locked keyring makes these wait: keep them off the window thread.
    Result<std::optional<QString>> storedPassword() const;
    Result<> storePassword(const QString& password) const;
    Result<> saveUnsavedPassword() const;
    Result<QString> password() const; ///< The unsaved one, else the stored one, else empty.

    bool operator==(const TransferServer&) const = default;
};
