#pragma once

#include "app/live-folders/FolderScan.h"
#include "platform/Clock.h"
#include "platform/file-events/FolderEvents.h"

namespace livefolders {

/// Turns the file events of one top-level live folder into requests for scans. Events only say where to look: what
/// happened is for the scan to find out. Main thread, except for `watch`.
class DXEventMonitor {
public:
    DXEventMonitor(QString liveFolderPath, std::function<void(const ScanScope&)> requestScan);

    /// Hears of changes in one more folder of the tree. Any thread.
    void watch(const QString& folder);

    /// Asks for a scan of these folders in a little while.
    void lookAgainSoon(const QSet<QString>& folders);

private:
    void handle(const QList<FolderEvent>& events);

    const QString m_liveFolderPath;
    const std::function<void(const ScanScope&)> m_requestScan;
    ScanScope m_gathered;
    QSet<QString> m_unsettledFolders;
    std::atomic_bool m_hasReportedFailure = false;
    Timer m_gatherTimer;
    Timer m_settleTimer;
    Timer m_willDeleteTimer;
    FolderEvents m_events;
};

} // namespace livefolders
