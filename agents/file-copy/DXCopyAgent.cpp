#include "agents/file-copy/DXCopyAgent.h"

#include "platform/FileCopy.h"
#include "platform/Log.h"
#include "platform/Paths.h"
#include "service-links/agent-links/FileCopyProtocol.h"

namespace agents {

namespace {

/// Logs the line, and gives an error in the words of its cause, which is what a user can act on.
Error errorWithMessage(const QString& logText, const Error& cause)
{
    logLine("%@ (%@)", logText, cause);
    return {kCopyAgentErrorDomain, kCopyAgentErrorCode, cause.description};
}

} // namespace

void DXCopyAgent::exportOperations(ipc::Exports& exports)
{
    exports.on(DXCopyEngine::cancel, [this] { cancel(); });
    exports.onDeferred(DXCopyEngine::copyFileAtPath, [this](const QString& from, const QString& to,
                                                            const QByteArray& bookmarkData, const Completion<>& done) {
        m_copies.post([=, this, cancel = m_cancel.get()] { done(startCopyAtPath(from, to, bookmarkData, cancel)); });
    });
}

void DXCopyAgent::cancel()
{
    m_cancel.with([](CancelToken& token) { std::exchange(token, {}).cancel(); });
}

void DXCopyAgent::willTerminate()
{
    cancel();
    m_copies.waitUntilIdle();
}

Result<> DXCopyAgent::startCopyAtPath(const QString& from, const QString& to, const QByteArray& bookmarkData,
                                      const CancelToken& cancel)
{
    const ipc::ConnectionPtr client = connection();
    if (const auto vouched = client->call(DXCopyManager::resolveBookmarkData, {bookmarkData}); !vouched)
        return errorWithMessage("DXCopyAgent URLByResolvingBookmarkData error:", vouched.error());
    for (const QString& needed : {from, paths::parent(to)}) {
        if (const auto item = files::attributes(needed); !item)
            return errorWithMessage(formatText("DXCopyAgent FSCopyObjectAsync failed src:%@ -> dest:%@", from, to),
                                    item.error());
    }

    const auto progress = [&](qint64 done, qint64 total) {
        client->send(DXCopyManager::updateProgress, 100.0 * static_cast<double>(done) / static_cast<double>(total),
                     done);
    };
    const Result<> copied =
        files::copy(from, to, {.progress = progress, .cancel = cancel, .stagingPath = fileCopyStagingPath(to)});
    client->send(DXCopyManager::reportResult,
                 copied ? copied : errorWithMessage("DXCopyAgent statusCallback error", copied.error()));
    return {};
}

} // namespace agents
