/*
 * Carries out upload jobs by sending one local file to a remote server. perform turns away jobs
 * that lack a server or a usable source file, and startUploadFileAtPath does the rest: it checks
 * that the remote name is free, uploads to a staging path, checks again and renames. Where the
 * name is taken, alreadyThere decides between success and failure by comparing contents. Network
 * calls go through a client tied to the job's cancel token, except the removal of staged files,
 * which must still work after a cancel.
 */
#include "agents/transfer/DXUploadManager.h"

#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/Paths.h"
#include "platform/Texts.h"
#include "platform/transfer/TransferClient.h"
#include "service-links/agent-links/WorkflowProtocols.h"

namespace agents {

namespace {

/// Files of these kinds count as copy-protected and are never sent.
const QStringList excludeExtensions = {"vob"};

// Missing entries become empty strings, and a missing port becomes 0. perform refuses an empty
// host or protocol, but lets the other fields through as they are.
transfer::Account accountOf(const Job& job)
{
    return {.protocol = job.data.value("protocol").toString(),
            .host = job.data.value("server").toString(),
            .port = job.data.value("port").toInt(),
            .userName = job.data.value("username").toString(),
            .password = job.data.value("password").toString()};
}

QString remotePathFor(const Job& job, const QString& protocol, const QString& localPath)
{
    // Without a start path, SFTP uploads go below "~" and the other protocols below the root.
    const QString startPath = job.data.value("startpath").toString();
    return paths::join("/", startPath.isEmpty() && protocol == "sftp" ? "~" : startPath, paths::fileName(localPath));
}

/// Jobs that follow may act on the remote file, so only the same bytes count as this upload done before.
JobOutcome alreadyThere(const QString& localPath, const QString& remotePath, const transfer::TransferClient& client)
{
    const Result<bool> same = client.holdsSameBytes(localPath, remotePath);
    if (!same && same.error().isCancelled())
        return JobOutcome::failed("component.upload.canceled");
    if (!same)
        logLine("upload error : %@", same.error());
    const QString address = client.displayURL(remotePath);
    // A comparison that failed counts as different contents, so the job fails rather than claim an
    // upload that nobody has confirmed.
    if (same.valueOr(false))
        return JobOutcome::succeeded(address);
    return {false, address, LocalizedString("component.source.file.already.exist", address)};
}

JobOutcome startUploadFileAtPath(const QString& localPath, const transfer::Account& account, const Job& job)
{
    const transfer::TransferClient client(account, job.cancel);
    const QString remotePath = remotePathFor(job, account.protocol, localPath);

    // A WebDAV server says that the password is wrong only after it has been sent the whole file.
    if (account.protocol == "http") {
        // Listing the root makes the server check the password before any of the file is sent. A
        // cancel is passed over here, because the failed helper below has its own message for it.
        if (const Result<QStringList> root = client.listFolders("/"); !root && !root.error().isCancelled()) {
            logLine("error:%@", root.error());
            return JobOutcome::failed(root.error(), remotePath);
        }
    }

    // Sent under a name of the job's own and named only when whole: neither a file of the user's nor half a file ever
    // goes by the name, and a second try replaces what the first one left.
    const QString stagingPath = job.stagingPathFor(remotePath);
    // After an ordinary error the staged file is left for a later try to replace; after a cancel
    // it is removed. The removal uses a new client without the job's token, since that token is
    // already cancelled.
    const auto failed = [&](const Error& error) {
        if (!error.isCancelled()) {
            logLine("upload error : %@", error);
            return JobOutcome::failed(error, client.displayURL(remotePath));
        }
        if (const Result<> removed = transfer::TransferClient(account).remove(stagingPath); !removed)
            logLine("upload error : %@", removed.error());
        return JobOutcome::failed("component.upload.canceled");
    };
    const auto isFree = [&]() -> Result<bool> {
        const Result<bool> there = client.exists(remotePath);
        RETURN_IF_FAILED(there);
        return !*there;
    };

    // Looking before the upload saves sending a file whose name is already taken.
    if (const Result<bool> free = isFree(); !free || !*free)
        return free ? alreadyThere(localPath, remotePath, client) : failed(free.error());
    if (const Result<> sent = client.upload(localPath, stagingPath, job.byteProgress()); !sent)
        return failed(sent.error());
    // The name may have been taken during the upload, so it is checked once more. If it is not
    // free, named stays an empty success that is not read below.
    const Result<bool> free = isFree();
    const Result<> named = free && *free ? client.rename(stagingPath, remotePath) : Result<>();
    if (free && *free && named)
        return JobOutcome::succeeded(client.displayURL(remotePath));
    // From here on the staged file has not received its final name, whatever the reason, so it
    // goes before the outcome is chosen.
    if (const Result<> removed = transfer::TransferClient(account).remove(stagingPath); !removed)
        logLine("upload error : %@", removed.error());
    if (!free)
        return failed(free.error());
    // If the name was free, the rename must have failed, or the function would have returned
    // above, so named holds an error. EEXIST means that someone took the name between check and
    // rename, which is treated like a name found taken.
    if (*free && !named.error().is(kPosixErrorDomain, EEXIST))
        return failed(named.error());
    return alreadyThere(localPath, remotePath, client);
}

} // namespace

void DXUploadManager::exportStart(ipc::Exports& exports)
{
    exports.on(DXUploadServer::startWorkflow, [this] { startWorking(); });
}

JobOutcome DXUploadManager::perform(const Job& job)
{
    const transfer::Account account = accountOf(job);
    if (job.input.isEmpty() || account.host.isEmpty() || account.protocol.isEmpty())
        return JobOutcome::failed("component.parameter.nil", job.output);
    const std::optional<QString> source = job.resolvedInput();
    if (!source || !files::exists(*source))
        return JobOutcome::failed("component.source.file.not.found", job.output);
    // Lower case makes "VOB" and "vob" count as the same kind.
    const QString extension = paths::extension(*source).toLower();
    if (excludeExtensions.contains(extension))
        return JobOutcome::failed("component.cannot.upload.copy.protected.file", job.output);
    if (extension == "r3d")
        return JobOutcome::failed("component.file.not.supported.format", job.output);
    return startUploadFileAtPath(*source, account, job);
}

} // namespace agents
