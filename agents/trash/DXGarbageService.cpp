/*
 * Runs two independent repeating passes, one that discards old files from a folder and one that
 * copies library databases into their packages. The application starts and stops each through the
 * exported operations, and the passes ask it in turn for the age limit, the database folder and
 * the list of libraries. Each pass returns the time to wait until its next run. Databases whose
 * packages refused a copy are remembered in m_unwritten, so that retryUnwrittenBackups can go
 * through those alone.
 */
#include "agents/trash/DXGarbageService.h"

#include "agents/trash/DatabaseBackup.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/PathComponent.h"
#include "platform/Paths.h"
#include "service-links/agent-links/GarbageProtocol.h"
#include "service-links/request/DXBookmarkUtil.h"
#include "service-links/request/LibraryEntry.h"

namespace agents {

namespace {

constexpr auto kCleanUpInterval = 24h;
// Used when the application gives no backup plan; otherwise the plan sets the interval.
constexpr auto kUsualBackupInterval = 6h;

/// A package that can't take the copy, which the user is told of, unlike a copy that failed for a while.
bool isUnwritable(const Error& error)
{
    return error.domain == kPosixErrorDomain && (error.code == EROFS || error.code == EACCES || error.code == EPERM ||
                                                 error.code == ENOSPC || error.code == EDQUOT);
}

} // namespace

void DXGarbageService::backUpLibrary(const LibraryEntry& library, const QString& databasesFolder)
{
    // The name becomes part of a path, so one that PathComponent refuses ends the backup before
    // any folder is looked at.
    const std::optional<PathComponent> dbName = PathComponent::from(library.dbNameForLibrary());
    const QString source = paths::join(databasesFolder, library.dbNameForLibrary());
    const QString package = library.packageFolderForLibrary();
    if (!dbName || !files::isFolder(source))
        return logLine("backup file not found: %@", source);
    // A missing package is just logged: m_unwritten keeps its state and the application is not
    // told.
    if (!files::isFolder(package))
        return logLine("package file not found: %@", package);
    const QString target = paths::join(package, "Database", dbName->text());
    const Result<> copied = backupDatabaseAtPath(source, target);
    if (!copied)
        logLine("Can't copy db backup file : %@ -> to dest : %@ (%@)", source, target, copied.error());
    // Success clears the database from m_unwritten and a refusal such as ENOSPC enters it, and
    // both are sent to the application. Any other error is only logged, so a database already
    // listed stays listed for the next retry.
    if (copied || isUnwritable(copied.error())) {
        m_unwritten.with([&](QSet<QString>& unwritten) {
            if (copied)
                unwritten.remove(dbName->text());
            else
                unwritten.insert(dbName->text());
        });
        connection()->send(DXGarbageFromProtocol::databaseBackedUp, dbName->text(), bool(copied));
    }
}

void DXGarbageService::retryUnwrittenBackups(const CancelToken& cancel)
{
    const ipc::ConnectionPtr application = connection();
    const auto plan = application->call(DXGarbageFromProtocol::masterDBPath);
    // backUpLibrary changes the shared set during the loop, so the loop works from its own copy.
    const QSet<QString> unwritten = m_unwritten.get();
    if (!plan || unwritten.isEmpty())
        return;
    for (const QVariant& entry : application->call(DXGarbageFromProtocol::availableBackupLibraryItems).valueOr({})) {
        const LibraryEntry library(entry.toMap());
        // The token is checked between libraries; a copy under way is not interrupted by it.
        if (!cancel.isCancelled() && unwritten.contains(library.dbNameForLibrary()))
            backUpLibrary(library, std::get<0>(*plan));
    }
}

// Both passes call back into this object, so they have to be stopped before it goes away, which
// willTerminate does.
DXGarbageService::DXGarbageService()
    : Agent("Agent : XPC"), m_cleanUps(std::bind_front(&DXGarbageService::checkGarbage, this)),
      m_backups(std::bind_front(&DXGarbageService::checkDatabaseBackupWorker, this))
{}

void DXGarbageService::willTerminate()
{
    m_cleanUps.stopAndWait();
    m_backups.stopAndWait();
}

void DXGarbageService::exportOperations(ipc::Exports& exports)
{
    namespace protocol = DXGarbageServiceProtocol;
    exports.on(protocol::ping, [] {});
    exports.on(protocol::startWithGarbagePath, [this](const QString& folder) {
        logLine("Garbage Service Start -- monitoring... : %@", folder);
        DXBookmarkUtil::startAllBookmarks();
        // A folder set earlier stays in force: a second start with another path changes nothing
        // until stop has cleared the first. It is set before the pass starts, because checkGarbage
        // reads it at the beginning.
        if (m_garbagePath.get().isEmpty())
            m_garbagePath.set(folder);
        m_cleanUps.start();
    });
    exports.on(protocol::stop, [this] {
        m_cleanUps.stop();
        m_garbagePath.set({});
        logLine("Garbage Service Stopped");
    });
    exports.on(protocol::startDBBackupWorker, [this] {
        logLine("MongoDB Backup Service Start -- monitoring.....");
        DXBookmarkUtil::startAllBookmarks();
        m_backups.start();
    });
    // Handed to the same RepeatingPass that runs the regular backups instead of being run in this
    // handler.
    exports.on(protocol::retryUnwrittenBackups,
               [this] { m_backups.runBetween(std::bind_front(&DXGarbageService::retryUnwrittenBackups, this)); });
    exports.on(protocol::stopDBBackupWorker, [this] {
        m_backups.stop();
        logLine("MongoDB Backup Service Stopped");
    });
}

std::chrono::milliseconds DXGarbageService::checkGarbage(const CancelToken& cancel)
{
    const QString folder = m_garbagePath.get();
    const Result<qint64> days = connection()->call(DXGarbageFromProtocol::afterDays);
    // Without an age limit nothing is discarded, and the next attempt comes a day later.
    if (!days)
        return kCleanUpInterval;
    // With a limit of 30 days, an item created 31 days ago goes and one created 29 days ago stays.
    const QDateTime oldestKept = Clock::now().addDays(-*days);
    for (const QString& name : files::list(folder).valueOr({})) {
        if (cancel.isCancelled())
            break;
        const QString path = paths::join(folder, name);
        // A link is judged by its own creation date and not by its target's. Items whose
        // attributes can't be read are kept.
        if (const auto item = files::attributes(path, files::Links::DontFollow); item && item->created < oldestKept)
            files::discard(path);
    }
    return kCleanUpInterval;
}

std::chrono::milliseconds DXGarbageService::checkDatabaseBackupWorker(const CancelToken& cancel)
{
    const ipc::ConnectionPtr application = connection();
    const auto plan = application->call(DXGarbageFromProtocol::masterDBPath);
    if (!plan)
        return kUsualBackupInterval;
    const auto& [databasesFolder, backupInterval] = *plan;
    // If the application doesn't answer, the list is empty and the pass ends without a backup,
    // still keeping the plan's interval.
    for (const QVariant& entry : application->call(DXGarbageFromProtocol::availableBackupLibraryItems).valueOr({})) {
        if (!cancel.isCancelled())
            backUpLibrary(LibraryEntry(entry.toMap()), databasesFolder);
    }
    // The plan counts in hours. At least one is kept, so an interval of 0 or less can't make the
    // backups run without a pause.
    return std::chrono::hours(std::max<qint64>(1, backupInterval));
}

} // namespace agents
