/*
 * Runs a repeating pass that imports what has arrived in the watch folders; start, stop and the
 * check interval come in as exported operations. Each pass fetches the folders afresh from the
 * application, resumes unfinished imports, asks m_detector for the complete items and hands each
 * to a WatchItemImport. A new interval waits in the atomic m_latency until the next pass copies it
 * into the detector, which is for one thread at a time.
 */
#include "agents/watch-folder/DXWatcherService.h"

#include "agents/watch-folder/WatchItemImport.h"
#include "platform/Folders.h"
#include "platform/Log.h"
#include "platform/Paths.h"
#include "service-links/agent-links/WatcherProtocol.h"
#include "service-links/request/DXBookmarkUtil.h"

namespace agents {

namespace {

constexpr auto kIdleInterval = 3000ms;
constexpr auto kLongestDecisionInterval = 2000ms;
constexpr auto kShortestDecisionInterval = 100ms;

} // namespace

DXWatcherService::DXWatcherService()
    : Agent("Agent : WatcherService"),
      m_detector(paths::join(folders::applicationSupport(kWatcherServiceName), "handled.plist")),
      m_latency(m_detector.options.decisionLatency), m_passes(std::bind_front(&DXWatcherService::watch, this))
{}

void DXWatcherService::exportOperations(ipc::Exports& exports)
{
    namespace protocol = DXWatcherServiceProtocol;
    exports.on(protocol::ping, [] {});
    exports.on(protocol::start, [this] {
        DXBookmarkUtil::startAllBookmarks();
        if (m_passes.start())
            logLine("Watcher Service Start");
    });
    exports.on(protocol::stop, [this] {
        logLine("Watcher Service Stopping...");
        m_passes.stop();
    });
    exports.on(protocol::setCheckInterval,
               [this](double seconds) { m_latency = std::chrono::milliseconds(qRound64(seconds * 1000)); });
}

std::chrono::milliseconds DXWatcherService::watch(const CancelToken& cancel)
{
    const ipc::ConnectionPtr application = connection();
    QList<DXWatchFolder> targets;
    // When the call fails there are no targets, and this pass finds nothing new.
    for (const QVariant& dictionary : application->call(DXWatcherFromProtocol::watchFolders).valueOr({}))
        targets.append(DXWatchFolder::watchFolderWithDictionary(dictionary.toMap()));

    m_detector.options.decisionLatency = m_latency;
    // This comes before the look: a sidecar whose import succeeds here is removed or marked as
    // handled, so the look does not take it up again.
    WatchItemImport::resumeUnfinishedImports(m_detector, *application, cancel);
    const QList<DXWatchItem> complete = m_detector.decideComplete(targets);
    reportTroubles(*application);
    for (const DXWatchItem& item : complete) {
        // The items before this one may have taken long enough for it to change again.
        if (!cancel.isCancelled() && !m_detector.isBusyItem(item.itemPath))
            WatchItemImport(item, m_detector, *application, cancel).processWatchItem();
    }
    if (cancel.isCancelled())
        logLine("Watcher Service Stopped");
    // While items are waiting, the pause follows the latency within bounds: 10 s gives 2000 ms,
    // 500 ms stays 500 ms, and 0 gives 100 ms.
    return m_detector.hasBusyItems() ? std::clamp(m_latency.load(), kShortestDecisionInterval, kLongestDecisionInterval)
                                     : kIdleInterval;
}

void DXWatcherService::reportTroubles(ipc::Connection& application)
{
    QVariantMap troubles;
    for (const auto& [watched, unreadable] : m_detector.unreadableFolders().asKeyValueRange())
        troubles.insert(watched, QVariantMap{{"folder", unreadable.folder}, {"code", unreadable.why.code}});
    // No report yet is not the same as an empty one, so the first pass sends its report even when
    // there are no troubles.
    if (troubles == m_reportedTroubles)
        return;
    application.send(DXWatcherFromProtocol::watchFolderTroubles, troubles);
    m_reportedTroubles = troubles;
}

} // namespace agents
