/*
 * Copies a database folder to a backup, after looking for a running document server whose --dbpath
 * is that folder. Without such a server the folder is copied as it is; with one, the copy is made
 * between fsyncLock and fsyncUnlock on the server's port. Both ways hand the copy the same check,
 * which fails when the server found now differs from the one found at the start.
 */
#include "agents/trash/DatabaseBackup.h"

#include "platform/Files.h"
#include "platform/FolderBackup.h"
#include "platform/Paths.h"
#include "platform/Process.h"
#include "platform/mongo/Client.h"

namespace agents {

namespace {

struct RunningServer {
    int processID = 0;
    int port = 0;
    bool operator==(const RunningServer&) const = default;
};

std::optional<RunningServer> serverOn(const QString& databaseFolder)
{
    const QString configured = paths::fileName(files::resolved(qEnvironmentVariable("TROVANE_MONGOD")).valueOr({}));
    for (const QString& program : {QString("CorvixDocumentServer"), configured.isEmpty() ? "mongod" : configured}) {
        for (const processes::Entry& process : processes::named(program)) {
            const auto option = [&](const char* name) {
                return process.arguments.value(process.arguments.indexOf(name) + 1);
            };
            if (files::isSameFile(option("--dbpath"), databaseFolder))
                return RunningServer{process.id, option("--port").toInt()};
        }
    }
    return std::nullopt;
}

} // namespace

Result<> backupDatabaseAtPath(const QString& databaseFolder, const QString& backup)
{
    const std::optional<RunningServer> server = serverOn(databaseFolder);
    const auto checkUndisturbed = [&]() -> Result<> {
        // A server that was restarted on the same port has another process ID, so it counts as a
        // difference too.
        if (serverOn(databaseFolder) != server)
            return Error{kPosixErrorDomain, EAGAIN, "The database was started or stopped while it was being copied."};
        return {};
    };
    if (!server)
        return files::backUpFolder(databaseFolder, backup, checkUndisturbed);

    const mongo::Client database(server->port);
    // Nobody else takes this lock, so one that is held was left by an agent that was killed in mid-copy.
    std::ignore = database.fsyncUnlock();
    RETURN_IF_FAILED(database.fsyncLock());
    const Result<> copied = files::backUpFolder(databaseFolder, backup, checkUndisturbed);
    // Unlocked whether or not the copy succeeded, since the server would otherwise go on holding
    // back its writes.
    const Result<> unlocked = database.fsyncUnlock();
    // The copy's own error goes first; after a good copy, a failed unlock is still reported.
    return copied ? unlocked : copied;
}

} // namespace agents
