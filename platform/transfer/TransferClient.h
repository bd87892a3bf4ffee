#pragma once

#include "platform/Dispatch.h"

#include <QStringList>

/// FTP, SFTP and WebDAV.
namespace transfer {

inline const QString kErrorDomain = QStringLiteral("FileTransfer");

enum ErrorCode {
    TransferFailed = 1,
    LoginRefused = 2,
    UnknownHostKey = 3, ///< Show `HostKey::fromError` to the user, who may add it to `knownHosts`.
    ChangedHostKey = 4
};

struct Account {
    QString protocol; ///< "ftp", "sftp", or "http" for WebDAV.
    QString host;
    int port = 0;
    QString userName;
    QString password;
};

/// Talks to one server. Every call blocks, tries the password once and no more, and can be cancelled.
/// Remote paths are plain text that begins with "/"; on SFTP "/~" is the user's home folder.
class TransferClient {
public:
    explicit TransferClient(Account account, CancelToken cancel = {})
        : m_account(std::move(account)), m_cancel(std::move(cancel))
    {}

    /// The address of a remote path, for people to read: it has no percent-encoding and no password.
    QString displayURL(const QString& remotePath) const;

    /// The names of the folders in a remote folder, sorted.
    Result<QStringList> listFolders(const QString& remotePath) const;

    /// Makes or replaces a remote file. Missing folders are not made.
    Result<> upload(const QString& localPath, const QString& remotePath,
                    const std::function<void(qint64 done, qint64 total)>& progress) const;

    /// Gives a remote file another name in the same folder. WebDAV refuses to replace a file there, which fails it
    /// with EEXIST; FTP and SFTP servers may replace it, so look first.
    Result<> rename(const QString& from, const QString& to) const;

    /// Whether a remote file is there.
    Result<bool> exists(const QString& remotePath) const;

    /// Whether the remote file holds the same bytes as the local one. It is read only as far as they agree.
    Result<bool> holdsSameBytes(const QString& localPath, const QString& remotePath) const;

    Result<> remove(const QString& remotePath) const;

private:
    Account m_account;
    CancelToken m_cancel;
};

} // namespace transfer
