#include "app/live-folders/DXEventMonitor.h"

#include "platform/Log.h"

namespace livefolders {

namespace {

/// One action of the user makes a burst of events.
constexpr auto kGatherInterval = 100ms;
constexpr auto kSettleInterval = 3s;

/// A file that is moved out and back, or removed and written anew, within this time keeps its asset.
constexpr auto kWillDeleteDelay = 10s;

} // namespace

DXEventMonitor::DXEventMonitor(QString liveFolderPath, std::function<void(const ScanScope&)> requestScan)
    : m_liveFolderPath(std::move(liveFolderPath)), m_requestScan(std::move(requestScan)),
      m_events(std::bind_front(&DXEventMonitor::handle, this))
{}

void DXEventMonitor::watch(const QString& folder)
{
    // A folder that is gone, such as the old name of one renamed, is for the scan to find gone: the new name is
    // watched when the scan comes to it.
    const Result<> watched = m_events.watch(folder);
    if (!watched && !watched.error().isNotFound() && !m_hasReportedFailure.exchange(true))
        logLine("addLiveFolderWithPath - Could not access the path: %@ (%@)", folder, watched.error());
}

void DXEventMonitor::lookAgainSoon(const QSet<QString>& folders)
{
    m_unsettledFolders += folders;
    if (!m_unsettledFolders.isEmpty() && !m_settleTimer.isActive())
        m_settleTimer.once(kSettleInterval,
                           [this] { m_requestScan({.folders = std::exchange(m_unsettledFolders, {})}); });
}

void DXEventMonitor::handle(const QList<FolderEvent>& events)
{
    for (const FolderEvent& event : events) {
        if (event.name.startsWith('.'))
            continue;
        if (event.kind == FolderEvent::Kind::Overflow)
            m_gathered.trees.insert(m_liveFolderPath);
        else
            m_gathered.folders.insert(event.folder);
        if (event.kind != FolderEvent::Kind::Changed)
            m_willDeleteTimer.once(kWillDeleteDelay,
                                   [this] { m_requestScan({.trees = {m_liveFolderPath}, .mayDelete = true}); });
    }
    if (!m_gathered.isEmpty() && !m_gatherTimer.isActive())
        m_gatherTimer.once(kGatherInterval, [this] { m_requestScan(std::exchange(m_gathered, {})); });
}

} // namespace livefolders
