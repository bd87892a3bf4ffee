/*
 * Runs a real server process for transfer tests. The constructor builds a command line for the
 * account's protocol, starts it, and returns only once a client gets an answer, so a test can
 * connect at once. Over SFTP, trustHostKey then takes the host key out of the error of a refused
 * listing and adds it to the known hosts.
 */
#include "tests/transfer/TestTransferServer.h"

#include "platform/transfer/KnownHosts.h"
#include "tests/support/TestSupport.h"

namespace support {

namespace {

Command serverCommand(const transfer::Account& account, const QString& folder)
{
    const QString port = QString::number(account.port);
    if (account.protocol == "ftp") {
        return {"/usr/bin/python3",
                {"-m", "pyftpdlib", "-w", "-i", "127.0.0.1", "-p", port, "-d", folder, "-u", account.userName, "-P",
                 account.password}};
    }
    // Without a directory cache, files that a test puts straight into the folder show up in the
    // next listing.
    Command rclone{"rclone",
                   {"serve", account.protocol == "sftp" ? "sftp" : "webdav", folder, "--addr", "127.0.0.1:" + port,
                    "--user", account.userName, "--pass", account.password, "--config", "", "--dir-cache-time", "0s"}};
    if (account.protocol == "sftp") {
        // The key lies beside the served folder, not in it, so no listing shows it.
        const QString key = folder + ".key";
        run("ssh-keygen", {"-q", "-t", "ed25519", "-N", "", "-f", key});
        rclone.arguments << "--key" << key << "--authorized-keys"
                         << "";
    }
    return rclone;
}

} // namespace

TestTransferServer::TestTransferServer(const QString& protocol)
    : m_account{protocol, "127.0.0.1", reservePort(), "editor", "tr4nsfer-secret"},
      m_folder(makeFolder(protocol + "-server-" + QString::number(m_account.port)))
{
    auto process = Process::start(serverCommand(m_account, m_folder));
    if (!process)
        throw std::runtime_error(process.error().description.toStdString());
    m_process = std::move(*process);
    // Any error but TransferFailed counts as an answer: a server whose host key is still unknown
    // refuses the listing, yet is up.
    const auto answers = [this] {
        const auto listing = transfer::TransferClient(m_account).listFolders("/");
        return listing || listing.error().code != transfer::TransferFailed;
    };
    if (!waitUntil(answers, 60s))
        throw std::runtime_error("The transfer server did not start");
}

void TestTransferServer::trustHostKey() const
{
    const auto listing = transfer::TransferClient(m_account).listFolders("/");
    if (const auto key = listing ? std::nullopt : transfer::HostKey::fromError(listing.error()))
        EXPECT_OK(transfer::knownHosts::add(*key));
}

} // namespace support
