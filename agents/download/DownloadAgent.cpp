/*
 * Joins the download runner to the application's queue over IPC. Calls that come in start, stop,
 * wake or cancel `m_runner`; the runner in turn asks this class for items and reports to it, and
 * both go out over `connection()`.
 */
#include "agents/download/DownloadAgent.h"

#include "service-links/agent-links/DownloadProtocol.h"

namespace agents {

void DownloadAgent::exportOperations(ipc::Exports& exports)
{
    exports.on(DXDownloadService::ping, [] {});
    exports.on(DXDownloadService::start, [this] { m_runner.start(); });
    exports.on(DXDownloadService::stop, [this] { m_runner.stop(); });
    exports.on(DXDownloadService::itemsAvailable, [this] { m_runner.itemsAvailable(); });
    exports.on(DXDownloadService::cancelWithDownloadID,
               [this](const QString& id) { m_runner.cancelWithDownloadID(id); });
}

// Waits for the answer. A failed call counts as an empty queue, so the runner rests until it is
// woken again. The tuple fills DownloadJob member by member, so its order must match the order in
// the struct.
std::optional<DownloadJob> DownloadAgent::nextDownloadItem()
{
    const auto item = connection()->call(DXDownloadJobManager::nextDownloadItem).valueOr({});
    return item ? std::optional(std::make_from_tuple<DownloadJob>(*item)) : std::nullopt;
}

// Like the other reports, this is sent without a look at the outcome, so the download goes on
// regardless.
void DownloadAgent::downloadStarted(const QString& downloadID)
{
    connection()->send(DXDownloadJobManager::downloadStarted, downloadID);
}

void DownloadAgent::downloading(const QString& downloadID, qint64 receivedBytes, qint64 totalBytes)
{
    connection()->send(DXDownloadJobManager::downloading, downloadID, receivedBytes, totalBytes);
}

void DownloadAgent::downloadCompleted(const QString& downloadID)
{
    connection()->send(DXDownloadJobManager::downloadCompleted, downloadID);
}

void DownloadAgent::downloadFailed(const QString& downloadID, const QString& errorMessage)
{
    connection()->send(DXDownloadJobManager::downloadFailed, downloadID, errorMessage);
}

void DownloadAgent::downloadCanceled(const QString& downloadID)
{
    connection()->send(DXDownloadJobManager::downloadCanceled, downloadID);
}

} // namespace agents
