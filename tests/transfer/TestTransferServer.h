#pragma once

#include "platform/Process.h"
#include "platform/transfer/TransferClient.h"

namespace support {

/// A real FTP ("ftp"), SFTP ("sftp") or WebDAV ("http") server on loopback that serves a scratch folder.
class TestTransferServer {
public:
    explicit TestTransferServer(const QString& protocol);

    const transfer::Account& account() const { return m_account; }
    const QString& folder() const { return m_folder; }

    /// Accepts an SFTP server's host key, as the user would.
    void trustHostKey() const;

private:
    transfer::Account m_account;
    QString m_folder;
    std::unique_ptr<Process> m_process;
};

} // namespace support
