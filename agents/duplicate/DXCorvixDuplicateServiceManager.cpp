/*
 * Passes the catalog server's calls on to the duplicate loop, which does the work on its own
 * thread.
 */
#include "agents/duplicate/DXCorvixDuplicateServiceManager.h"

#include "platform/Log.h"
#include "service-links/agent-links/DuplicateProtocol.h"
#include "service-links/request/DXBookmarkUtil.h"

namespace agents {

void DXCorvixDuplicateServiceManager::exportOperations(ipc::Exports& exports)
{
    namespace Protocol = DXCorvixDuplicateService;
    // The bookmarks come first, as the loop may start copying as soon as it is woken.
    exports.on(Protocol::startService, [this] {
        DXBookmarkUtil::startAllBookmarks();
        m_loop.wake(connection());
    });
    exports.on(Protocol::stopService, [this] {
        logLine("stopServie!!!!!");
        // Without an ID this cancels whichever copy is current.
        m_loop.cancel();
    });
    exports.on(Protocol::jobsAvailable, [this] { m_loop.wake(connection()); });
    exports.on(Protocol::cancelJobWithID, [this](const QString& duplicateID) { m_loop.cancel(duplicateID); });
}

} // namespace agents
