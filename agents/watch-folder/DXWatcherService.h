#pragma once

#include "agents/frame/Agent.h"
#include "agents/frame/RepeatingPass.h"
#include "agents/watch-folder/DXWatchManager.h"

namespace agents {

/// Imports the files that arrive in the user's watch folders. It looks rather than waits for events, because these
/// folders are often network shares, which send none.
class DXWatcherService : public Agent {
public:
    DXWatcherService();
    void willTerminate() override { m_passes.stopAndWait(); }

private:
    void exportOperations(ipc::Exports& exports) override;

    /// Imports what is complete, and answers how long to wait before the next pass.
    std::chrono::milliseconds watch(const CancelToken& cancel);

    /// Tells the application which watch folders can't be looked through, when that has changed.
    void reportTroubles(ipc::Connection& application);

    DXWatchManager m_detector;
    std::optional<QVariantMap> m_reportedTroubles; ///< None until this process has told any.
    std::atomic<std::chrono::milliseconds> m_latency;
    RepeatingPass m_passes;
};

} // namespace agents
