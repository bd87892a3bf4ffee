/*
 * Collects the wishes for scans of each registered top-level folder and runs them one at a time.
 * Events, manual requests, offline retries and the periodic timer all come to `request`, which
 * adds to the folder's pending scope. `scan` takes the whole pending scope of the best candidate
 * to the queue, and `scanEnded` records the outcome and calls `scan` again, which keeps the chain
 * going. `m_running` stands for the scan under way, and no other begins until `scanEnded` has
 * cleared it. The check of a single file goes round all this.
 */
#include "app/live-folders/DXLiveFolderService.h"

#include "app/Utils/DXAppData.h"
#include "app/Utils/Notifications.h"
#include "app/Utils/Preferences.h"
#include "app/live-folders/DXEventMonitor.h"
#include "catalog-client/core/ClientNotifications.h"
#include "catalog-client/core/DXLibrary.h"
#include "platform/Log.h"
#include "platform/PathComponent.h"
#include "platform/Paths.h"

using client::LibraryPtr;
using client::LiveFolderPtr;
using client::ScanStatus;

namespace livefolders {

namespace {

/// Nothing announces that a folder, or a library's database, is back.
constexpr auto kOfflineRetryInterval = 5s;

ScanScope everythingIn(const LiveFolderPtr& folder)
{
    return {.trees = {folder->path()}, .mayDelete = true};
}

bool isOpen(const LibraryPtr& library)
{
    return library == DXAppData::sharedData().currentLibrary();
}

// Gives an empty string when the file can't be checked. It runs beside the queued scans and shares
// the file store with them.
QString scanOneFile(const LiveFolderPtr& folder, const QString& fileName)
{
    const LibraryPtr library = folder->library();
    const std::optional<PathComponent> name = PathComponent::from(fileName);
    if (!library || !name) {
        logLine("Manual Scan Notification - Parameter is not valid - userInfo=%@", fileName);
        return {};
    }
    const QString path = paths::join(folder->path(), name->text());
    const std::optional<FileRecord> file = listedFile(path, folder->rootLiveFolder()->path());
    if (!file) {
        logLine("Manual Scan Notification - Cannot find to scan file - Path=%@", path);
        return {};
    }
    FileCheck check(library, folder->rootLiveFolder()->path());
    // Records that can't be loaded count as none; the file is then checked without a search for
    // its former path.
    const auto known = DXLiveFolderSqlite::sharedInstance().loadCacheWithLiveFolderPath(check.place()).valueOr({});
    const auto hasMovedHere = [](const FileRecord& record) { return !files::isOccupied(record.path); };
    const QList<FileRecord> same = known.searchFileWithFileID(file->identity);
    // A file recorded as a.jpg and now called b.jpg has the same identity, a.jpg is free and b.jpg
    // has no record, so the record is moved before the check. If a.jpg is still there, b.jpg is a
    // second name of the file, and the record of a.jpg must stay.
    if (const auto before = std::ranges::find_if(same, hasMovedHere);
        before != same.end() && !known.searchFileWithPath(path))
        check.followMoves({{*before, *file, folder}});
    return check.scanWithFile(*file, folder);
}

} // namespace

DXLiveFolderService::DXLiveFolderService(QObject* parent) : QObject(parent)
{
    client::DXLiveFolderManualScanNotification.observe(
        this, [this](const LiveFolderPtr& folder, const QString& fileName) {
            if (!folder)
                logLine("Manual Scan Notification - Cannot find livefolder.");
            else if (fileName.isEmpty())
                manualScanWithLiveFolder(folder);
            else
                manualScanWithLiveFolder(folder, fileName, nullptr, {});
        });
    NOTI_LIBRARY_CONNECTED.observe(this, [this] { checkPriority(); });
    preferences::autoScanLiveFolderPeriod.changed.observe(this, [this] { autoScanService(); });
}

DXLiveFolderService::~DXLiveFolderService()
{
    stopService();
}

void DXLiveFolderService::startService()
{
    if (std::exchange(m_isWorking, true))
        return;
    logLine("LiveFolder Service Started.");
    m_retryTimer.every(kOfflineRetryInterval, [this] { retryOfflineFolders(); });
    // Folders can be registered before the start. Their scopes wait as pending, since `scan` does
    // nothing until `m_isWorking` is set.
    scan();
}

void DXLiveFolderService::stopService()
{
    if (!std::exchange(m_isWorking, false))
        return;
    // The scan is told to stop but not waited for. `m_running` stays set until `scanEnded`, so a
    // new start in the meantime begins no second scan beside it.
    if (m_running)
        m_running->cancel.cancel();
    m_scanLiveFolders.clear();
    m_retryTimer.stop();
    m_autoScanTimer.stop();
    logLine("LiveFolder Service Stopped.");
}

void DXLiveFolderService::scanLiveFolder(const LiveFolderPtr& root)
{
    const LibraryPtr library = root->library();
    if (find(root) || root->parent() || !library || !library->isLocal())
        return;
    logLine("EVENT WATCHFOLDER ADDED : %@", root->path());
    // A running scan shares the monitor, which can therefore outlive the registration. Its
    // requests then come to nothing, as `request` no longer finds the folder.
    auto monitor =
        std::make_shared<DXEventMonitor>(root->path(), [this, root](const ScanScope& scope) { request(root, scope); });
    m_scanLiveFolders.push_back({root, library, {}, std::move(monitor)});
    setScanStatus(root, ScanStatus::Ready);
    request(root, everythingIn(root));
}

void DXLiveFolderService::unscanLiveFolder(const LiveFolderPtr& root)
{
    const Root* registered = find(root);
    if (!registered)
        return;
    logLine("EVENT WATCHFOLDER REMVOED : %@", root->path());
    if (m_running && m_running->node == root)
        m_running->cancel.cancel();
    // On the same queue as the scans, the removal comes after a running one, which could otherwise
    // load the cache again. The place is put together now, because `registered` points into the
    // vector that is about to shrink.
    m_scans.post([place = StorePlace{registered->library->packageFolder(), root->path()}] {
        DXLiveFolderSqlite::sharedInstance().removeCacheWithLiveFolderPath(place);
    });
    std::erase_if(m_scanLiveFolders, [&](const Root& each) { return each.node == root; });
}

void DXLiveFolderService::scanLiveFolders(const LibraryPtr& library)
{
    if (!library->isLocal())
        return;
    library->liveFolderRegistry().loadLiveFolders(this, [this, library](const Result<QList<LiveFolderPtr>>& roots) {
        if (!roots)
            logLine("scanLiveFolders error:%@", roots.error());
        // The folders arrive later, when the service may have stopped or the library may have been
        // taken away.
        if (m_isWorking && DXAppData::sharedData().libraries().contains(library)) {
            for (const LiveFolderPtr& root : roots.valueOr({}))
                scanLiveFolder(root);
        }
    });
}

void DXLiveFolderService::unscanLiveFolders(const LibraryPtr& library)
{
    // The loop needs a copy: `unscanLiveFolder` erases from the vector, and goes on using the node
    // it was given by reference.
    for (const Root& root : std::vector(m_scanLiveFolders)) {
        if (root.library == library)
            unscanLiveFolder(root.node);
    }
}

void DXLiveFolderService::manualScanWithLiveFolder(const LiveFolderPtr& folder)
{
    const LiveFolderPtr root = folder->rootLiveFolder();
    if (!find(root))
        return;
    // Whoever asked from afar watches the status, and must not take the last scan's for this one's.
    if (folder->scanStatus() == ScanStatus::Normal)
        setScanStatus(folder, ScanStatus::Ready);
    // The scope covers just the tree of `folder`, but it waits at the root, as only top-level
    // folders are registered.
    request(root, everythingIn(folder));
}

void DXLiveFolderService::manualScanWithLiveFolder(const LiveFolderPtr& folder, const QString& fileName,
                                                   const QObject* context, std::function<void(QString)> completion)
{
    dispatch::run(
        context,
        [=] {
            QString assetID = scanOneFile(folder, fileName);
            DXLiveFolderSqlite::sharedInstance().closeDB();
            return assetID;
        },
        std::move(completion));
}

void DXLiveFolderService::liveFolderStatusChanged(const LiveFolderPtr& root)
{
    if (root->parent())
        return logLine("Can't update status for LiveFolder(Parent is not nil). - %@ (%@)", root->path(),
                       root->dbName());
    request(root, everythingIn(root));
}

void DXLiveFolderService::afterRunningScan(const QObject* context, std::function<void()> action)
{
    // The empty job waits its turn behind the scans already queued, and its completion runs the
    // action.
    m_scans.run(
        context, [] {}, std::move(action));
}

bool DXLiveFolderService::isAllScanCompleted() const
{
    return !m_running &&
           std::ranges::all_of(m_scanLiveFolders, [](const Root& root) { return root.pending.isEmpty(); });
}

// The pointer leads into the vector, so it holds only until a folder is registered or removed.
DXLiveFolderService::Root* DXLiveFolderService::find(const LiveFolderPtr& node)
{
    const auto found = std::ranges::find(m_scanLiveFolders, node, &Root::node);
    return found == m_scanLiveFolders.end() ? nullptr : &*found;
}

void DXLiveFolderService::request(const LiveFolderPtr& root, const ScanScope& scope)
{
    Root* registered = find(root);
    if (!registered)
        return;
    // Requests that come during a scan merge here into one scope for the next scan.
    registered->pending.add(scope);
    checkPriority();
    scan();
}

DXLiveFolderService::Root* DXLiveFolderService::nextScanLiveFolder()
{
    // The smallest tuple wins, and false sorts before true: waiting work counts first, then the
    // open library, then a paused scan. A paused folder of another library, (false, true, false),
    // thus loses to a fresh one of the open library, (false, false, true).
    const auto rank = [](const Root& root) {
        return std::tuple(root.pending.isEmpty(), !isOpen(root.library), root.node->scanStatus() != ScanStatus::Paused);
    };
    const auto next = std::ranges::min_element(m_scanLiveFolders, {}, rank);
    // Waiting work is the first key, so if the winner has none, no folder has any.
    return next == m_scanLiveFolders.end() || next->pending.isEmpty() ? nullptr : &*next;
}

void DXLiveFolderService::checkPriority()
{
    const Root* next = nextScanLiveFolder();
    // Only a scan outside the open library gives way, and only to waiting work inside it. The
    // successor isn't started here: `scanEnded` does that once the cancelled scan has returned.
    if (m_running && !m_running->cancel.isCancelled() && !isOpen(m_running->library) && next && isOpen(next->library)) {
        logLine("Library Changed... Scanning Priority Check...");
        m_running->cancel.cancel();
    }
}

void DXLiveFolderService::scan()
{
    Root* next = m_isWorking && !m_running ? nextScanLiveFolder() : nullptr;
    if (!next)
        return;
    // Taking the scope out now keeps requests made during the scan apart, so that they lead to
    // another scan.
    const ScanScope scope = std::exchange(next->pending, {});
    m_running = RunningScan{next->node, next->library, {}};
    m_scans.run(
        this,
        [running = *m_running, scope, monitor = next->monitor]() mutable {
            // The scan gets a bare pointer to the monitor. The captured `shared_ptr` keeps that
            // alive until `run` has returned, even if the folder is unregistered meanwhile.
            FolderScan scan(running.node, running.library, scope, running.cancel,
                            std::bind_front(&DXEventMonitor::watch, monitor.get()));
            const ScanStatus status = scan.run();
            DXLiveFolderSqlite::sharedInstance().closeDB();
            dispatch::onMain([lastOwner = std::move(monitor)] {}); // it may only be destroyed on the main thread
            return std::pair(status, scan.unsettledFolders());
        },
        [this, scope](const auto& outcome) { scanEnded(scope, outcome.first, outcome.second); });
}

void DXLiveFolderService::scanEnded(const ScanScope& scope, ScanStatus status, const QSet<QString>& unsettledFolders)
{
    // This must come before the `scan` below, which does nothing while `m_running` is set.
    const LiveFolderPtr node = std::exchange(m_running, std::nullopt)->node;
    if (Root* root = find(node)) {
        // The interrupted scope joins whatever came in meanwhile, so no requested place is lost.
        if (status == ScanStatus::Paused)
            root->pending.add(scope);
        if (status != ScanStatus::Normal) {
            for (const LiveFolderPtr& subFolder : node->descendants())
                setScanStatus(subFolder, ScanStatus::Ready);
        }
        // If the whole tree was asked for again during this scan, the folder stays at `Ready`:
        // `Normal` would look like the answer to the newer request.
        setScanStatus(node, status == ScanStatus::Normal && root->pending.trees.contains(node->path())
                                ? ScanStatus::Ready
                                : status);
        root->monitor->lookAgainSoon(unsettledFolders);
    }
    scan();
    // Events and retries don't put the periodic rescan off: it is there for the changes that send no event.
    if (!m_autoScanTimer.isActive() && isAllScanCompleted())
        autoScanService();
}

void DXLiveFolderService::retryOfflineFolders()
{
    for (const Root& root : m_scanLiveFolders) {
        const ScanStatus status = root.node->scanStatus();
        if (status == ScanStatus::FolderOffline || status == ScanStatus::LibraryOffline)
            request(root.node, everythingIn(root.node));
    }
}

void DXLiveFolderService::autoScanService()
{
    // The preference is in seconds, so 0.5 becomes 500 ms. Zero or less turns the periodic scan
    // off.
    const auto period = std::chrono::milliseconds(qRound64(preferences::autoScanLiveFolderPeriod() * 1000));
    if (!m_isWorking || period <= 0ms)
        return m_autoScanTimer.stop();
    // The timer fires once, and `scanEnded` sets it again when no work is left. The period thus
    // runs from the end of the work, and long scans don't pile up.
    m_autoScanTimer.once(period, [this] {
        logLine("Auto scan...");
        for (const Root& root : m_scanLiveFolders)
            manualScanWithLiveFolder(root.node);
    });
}

} // namespace livefolders
