/*
 * Tells the agent which jobs to run and answers the questions it asks back. Each start or stop
 * call changes a flag, has rememberWork record the new state for a restart, and then sends the
 * message itself. A backup result comes in through databaseBackedUp, travels as a notification to
 * backupWritten, and decides there whether the retry timer runs.
 */
#include "app/garbage/DXGarbageInterface.h"

#include "app/Utils/DXCacheManager.h"
#include "app/Utils/Notifications.h"
#include "app/Utils/Preferences.h"
#include "catalog-client/core/DXCorvixUtil.h"
#include "platform/Files.h"
#include "platform/Paths.h"
#include "platform/PropertyList.h"
#include "service-links/request/LibraryEntry.h"

namespace agent = DXGarbageServiceProtocol;
using namespace client::DXCorvixUtil;

namespace {

constexpr int kDefaultBackupHours = 6;
constexpr auto kRetryInterval = 1min;

ipc::Endpoint answers()
{
    ipc::Endpoint endpoint;
    endpoint.exports.on(DXGarbageFromProtocol::afterDays, DXGarbageFromInterface::afterDays);
    endpoint.exports.on(DXGarbageFromProtocol::masterDBPath, DXGarbageFromInterface::masterDBPath);
    endpoint.exports.on(DXGarbageFromProtocol::availableBackupLibraryItems,
                        DXGarbageFromInterface::availableBackupLibraryItems);
    endpoint.exports.on(DXGarbageFromProtocol::databaseBackedUp, DXGarbageFromInterface::databaseBackedUp);
    return endpoint;
}

} // namespace

DXGarbageInterface::DXGarbageInterface()
    : AgentInterface(kGarbageServiceName,
                     {"GarbageService connection was interrupted.", "GarbageService connection was invalidated.",
                      "GarbageService setup error:%@"},
                     answers())
{
    NOTI_LIBRARY_BACKUP_WRITTEN.observe(
        &m_life, [this](const QString& dbName, bool isWritten) { backupWritten(dbName, isWritten); });
}

void DXGarbageInterface::backupWritten(const QString& dbName, bool isWritten)
{
    // The set holds the databases whose latest backup was refused. With A and B refused, a success
    // for A leaves the timer running for B, and a success for B stops it. A repeated refusal
    // doesn't start the minute anew, because an active timer is left alone.
    if (isWritten)
        m_unwritten.remove(dbName);
    else
        m_unwritten.insert(dbName);
    if (m_unwritten.isEmpty())
        m_retries.stop();
    else if (!m_retries.isActive())
        m_retries.every(kRetryInterval, [this] { send(agent::retryUnwrittenBackups); });
}

void DXGarbageInterface::start()
{
    m_cleans = true;
    rememberWork();
    send(agent::startWithGarbagePath, DXCacheManager::cacheFolder());
}

void DXGarbageInterface::stop()
{
    m_cleans = false;
    rememberWork();
    send(agent::stop);
}

void DXGarbageInterface::startDBBackupWorker()
{
    // An interval of 0 is replaced in the preferences before the agent is told to start, so that
    // masterDBPath then reports 6 hours.
    if (preferences::databaseBackupIntervalHours() == 0)
        preferences::databaseBackupIntervalHours.set(kDefaultBackupHours);
    m_backsUp = true;
    rememberWork();
    send(agent::startDBBackupWorker);
}

void DXGarbageInterface::stopDBBackupWorker()
{
    m_backsUp = false;
    rememberWork();
    send(agent::stopDBBackupWorker);
}

void DXGarbageInterface::rememberWork()
{
    // The flags are copied, so the handler has to be set again after each change of them. The
    // cache folder is looked up when the handler runs.
    setRestart([&link = connection(), cleans = m_cleans, backsUp = m_backsUp] {
        if (cleans)
            link.send(agent::startWithGarbagePath, DXCacheManager::cacheFolder());
        if (backsUp)
            link.send(agent::startDBBackupWorker);
    });
}

namespace DXGarbageFromInterface {

qint64 afterDays()
{
    return preferences::removeCachedThumbnailImagesAfterDays();
}

DXGarbageFromProtocol::BackupPlan masterDBPath()
{
    // The agent gets at least 1 hour: a stored 0 becomes 1, while 12 stays 12.
    return {mongoDBFolder(), std::max(1, preferences::databaseBackupIntervalHours())};
}

QVariantList availableBackupLibraryItems()
{
    QVariantList entries = plist::readMap(localLibraryPlist()).valueOr({}).value("library").toList();
    // A registry that can't be read counts as empty. An entry without a database name is dropped
    // before a path is built from it.
    entries.removeIf([](const QVariant& entry) {
        const QString dbName = LibraryEntry(entry.toMap()).dbNameForLibrary();
        return dbName.isEmpty() || !files::isFolder(paths::join(mongoDBFolder(), dbName));
    });
    return entries;
}

void databaseBackedUp(const QString& dbName, bool isWritten)
{
    NOTI_LIBRARY_BACKUP_WRITTEN.post(dbName, isWritten);
}

} // namespace DXGarbageFromInterface
