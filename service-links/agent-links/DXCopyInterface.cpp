/*
 * Links a client to the file copy agent in both directions: copy requests go out through the base
 * class, and progress, outcomes and bookmark requests come in through the exported endpoint. The
 * client's handlers live in an object shared with that endpoint, so they can be set or replaced
 * while the connection is in use.
 */
#include "service-links/agent-links/DXCopyInterface.h"

#include "platform/Guarded.h"
#include "service-links/request/DXBookmarkUtil.h"

struct DXCopyInterface::Handlers {
    Guarded<ProgressHandler> progress;
    Guarded<ReportHandler> report;
};

DXCopyInterface::DXCopyInterface() : DXCopyInterface(std::make_shared<Handlers>()) {}

// The base class is built before m_handlers, so the endpoint takes its copies of the pointer first
// and the member gets the original afterwards.
DXCopyInterface::DXCopyInterface(std::shared_ptr<Handlers> handlers)
    : AgentInterface(kFileCopyServiceName,
                     {"CopyAgent XPC connection was interrupted.", "CopyAgent XPC connection was invalidated.",
                      "DXCopyInterface setup error:%@"},
                     endpointFor(handlers)),
      m_handlers(std::move(handlers))
{
    // Captures the connection instead of this, because the action may run when this class's
    // members are gone. Only the bookmarks are started again, not the copies.
    setRestart([&link = connection()] { link.send(DXCopyEngine::startAllBookmarks); });
}

ipc::Endpoint DXCopyInterface::endpointFor(const std::shared_ptr<Handlers>& handlers)
{
    ipc::Endpoint endpoint;
    endpoint.exports.on(DXCopyManager::updateProgress,
                        [handlers](const QString& to, double percent, qint64 bytesCopied) {
                            // The handler is fetched anew for each message, and without one the
                            // message is dropped.
                            if (const auto handler = handlers->progress.get())
                                handler(to, percent, bytesCopied);
                        });
    endpoint.exports.on(DXCopyManager::reportResult, [handlers](const QString& to, const Result<>& outcome) {
        if (const auto handler = handlers->report.get())
            handler(to, outcome);
    });
    endpoint.exports.on(DXCopyManager::resolveBookmarkData, [](const QByteArray& data) {
        return DXBookmarkUtil::bookmarkDataFromFilePath(DXBookmarkUtil::resolveBookmarkData(data));
    });
    return endpoint;
}

void DXCopyInterface::setProgressHandler(ProgressHandler handler)
{
    m_handlers->progress.set(std::move(handler));
}

void DXCopyInterface::setReportHandler(ReportHandler handler)
{
    m_handlers->report.set(std::move(handler));
}

void DXCopyInterface::copyFileAtPath(const QString& from, const QString& to, const QByteArray& bookmarkData,
                                     Completion<> completion)
{
    request(DXCopyEngine::copyFileAtPath, {from, to, bookmarkData}, std::move(completion));
}
