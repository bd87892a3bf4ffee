/*
 * Links the shared download queue to the agent that does the downloading. The agent asks for the
 * next item and reports its progress through exported calls that go straight to the queue, while
 * the queue's signals for new work and for cancelling are sent the other way. Starting comes first
 * and stopping last, as these load and save the list.
 */
#include "app/downloads/DXDownloadInterface.h"

#include "app/downloads/queue/DXDownloadManager.h"
#include "service-links/agent-links/DownloadProtocol.h"

namespace {

ipc::Endpoint queueEndpoint()
{
    namespace protocol = DXDownloadJobManager;
    DXDownloadManager* const queue = &DXDownloadManager::sharedManager();
    ipc::Endpoint endpoint{.onInterruption = [queue] { queue->requeueRunningItems(); }};
    endpoint.exports.on(protocol::nextDownloadItem, [queue] {
        const std::optional<DownloadJob> job = queue->nextDownloadItem();
        // Without a job the answer is empty. Otherwise only these four values cross over; the rest
        // of the item stays in the queue.
        return job ? std::optional(protocol::Item{job->downloadID, job->destinationPath, job->url, job->serverIsKnown})
                   : std::nullopt;
    });
    endpoint.exports.on(protocol::downloadStarted, std::bind_front(&DXDownloadManager::downloadStarted, queue));
    endpoint.exports.on(protocol::downloading, std::bind_front(&DXDownloadManager::downloading, queue));
    endpoint.exports.on(protocol::downloadCompleted, std::bind_front(&DXDownloadManager::downloadCompleted, queue));
    endpoint.exports.on(protocol::downloadFailed, std::bind_front(&DXDownloadManager::downloadFailed, queue));
    endpoint.exports.on(protocol::downloadCanceled, std::bind_front(&DXDownloadManager::downloadCanceled, queue));
    endpoint.exports.on(protocol::pong, [] {});
    return endpoint;
}

} // namespace

DXDownloadInterface::DXDownloadInterface(QObject* parent)
    : QObject(parent), AgentInterface(kDownloadServiceName,
                                      {"DownloadService connection was interrupted.",
                                       "DownloadService connection was invalidated.", "DownloadService setup error:%@"},
                                      queueEndpoint())
{}

void DXDownloadInterface::start()
{
    DXDownloadManager& queue = DXDownloadManager::sharedManager();
    // The list is loaded and both signals are connected before the agent is started, so its first
    // request finds the saved items.
    queue.load();
    queue.itemsAvailable.observe(this, [this] { send(DXDownloadService::itemsAvailable); });
    queue.cancelRequested.observe(this,
                                  [this](const QString& id) { send(DXDownloadService::cancelWithDownloadID, id); });
    sendStart(DXDownloadService::start);
}

void DXDownloadInterface::stop()
{
    send(DXDownloadService::stop);
    connection().invalidate();
    // Saved after the link is closed, so that the agent's last reports are in the list and no
    // later ones can change it.
    DXDownloadManager::sharedManager().save();
}
