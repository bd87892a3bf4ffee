/*
 * Sends queued files to Frame.io in parts by HTTP PUT on a pool of workers, and keeps the state of
 * the work in an UploadStore. Work on the store goes through withStore, which takes the store
 * lock, opens the store on first use and then lets startJobs fill the free transfer slots.
 * startJobs posts processJob, which sends a part without the lock and takes it again to store the
 * outcome, which in turn makes room for the next part. The lock is a plain mutex, so code running
 * inside withStore must not call withStore or announce again.
 */
#include "app/sharing/frameio/DXFrameIOUploader.h"

#include "app/Utils/Preferences.h"
#include "app/sharing/frameio/DXFrameIOAPI.h"
#include "app/sharing/frameio/DXFrameIOError.h"
#include "app/sharing/oauth/WebRequests.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/Paths.h"
#include "platform/Texts.h"

namespace sharing {
namespace {

constexpr double kProgressStep = 5;

/// A thread for each transfer, and one to start them.
constexpr int kWorkerCount = std::ranges::max(preferences::kFrameIOQueueSizes) + 1;

/// A transfer that broke while this computer had no network is to blame on that.
Result<> blamingLostNetwork(const Result<>& outcome)
{
    // Success, errors from outside the transport, and errors while the network is up pass through
    // unchanged.
    if (outcome || outcome.error().domain != http::kTransportErrorDomain || Reachability::isReachable())
        return outcome;
    return Error{http::kTransportErrorDomain, NoInternetConnection, LocalizedString("share.frameio.upload.offline")};
}

} // namespace

DXFrameIOUploader::DXFrameIOUploader(const QString& jobDBPath, int queueSize, QObject* parent)
    : QObject(parent), m_jobDBPath(jobDBPath), m_queueSize(queueSize), m_workers(kWorkerCount)
{
    // The store work is posted to a worker, because it may have to wait for the store lock and the
    // observer should not.
    m_reachability.changed.observe(this, [this] {
        if (Reachability::isReachable())
            m_workers.post([this] { std::ignore = withStore("resume", std::mem_fn(&UploadStore::resumeOfflineJobs)); });
    });
    // Opens the store early. No part starts yet, since m_running is still false and startJobs
    // checks it.
    wake();
}

DXFrameIOUploader::~DXFrameIOUploader()
{
    // Cancelling comes first so that the wait is short. The wait is needed because the posted
    // closures use this object.
    stopService();
    m_workers.waitUntilIdle();
}

/// Uses the store under its lock, and then starts whatever that has made ready.
template <typename Use>
std::invoke_result_t<Use, UploadStore&> DXFrameIOUploader::withStore(const char* operation, Use use)
{
    const std::scoped_lock lock(m_storeLock);
    // The flag is set before the outcome is known, so a failed setup is not tried again. m_store
    // then stays null and the next line answers for it.
    if (!std::exchange(m_isSetUp, true))
        setupWithJobDBPath();
    if (!m_store)
        return DXFrameIOError::errorWithCode(DXFrameIOError::DatabaseNotFound);
    auto result = use(*m_store);
    if (!result)
        logLine("%s error : %@", operation, result.error());
    // Runs after a failed use as well, and still under the lock, so that two threads can't fill
    // the same slot.
    startJobs(*m_store);
    return result;
}

void DXFrameIOUploader::setupWithJobDBPath()
{
    // m_store is assigned last, so a store that opened but could not be recovered is never used.
    const auto setUp = [this]() -> Result<> {
        RETURN_IF_FAILED(files::makeFolder(paths::parent(m_jobDBPath)));
        auto store = UploadStore::open(m_jobDBPath);
        RETURN_IF_FAILED(store);
        RETURN_IF_FAILED((*store)->recover());
        m_store = std::move(*store);
        return {};
    };
    if (const Result<> done = setUp(); !done)
        logLine("DXFrameIOUploader : %@", done.error());
}

void DXFrameIOUploader::wake()
{
    // The use does nothing itself. The point is what withStore does around it: the setup before
    // and startJobs after.
    m_workers.post([this] { std::ignore = withStore("wake", [](UploadStore&) { return Result<>(); }); });
}

void DXFrameIOUploader::startService()
{
    if (m_running.exchange(true))
        return;
    logLine("Frame.io Uploader Service Started");
    wake();
}

void DXFrameIOUploader::stopService()
{
    // The flag falls before the tokens are cancelled, so startJobs begins no new part behind the
    // loop's back. The store lock is not taken here, which keeps the caller from waiting for it.
    if (!m_running.exchange(false))
        return;
    logLine("Frame.io Uploader Service Stopping");
    for (const auto& [jobID, transfer] : m_transfers.get())
        transfer.cancel.cancel();
    logLine("Frame.io Uploader Service Stoped");
}

void DXFrameIOUploader::setQueueSize(int queueSize)
{
    // A smaller size breaks nothing off. With 4 parts in transfer and a new size of 2, the next
    // part starts when the count has fallen to 1.
    m_queueSize = queueSize;
    wake();
}

Result<> DXFrameIOUploader::addAssetInQueue(const QVariantMap& reply, const QString& path, const TVPAsset& origin)
{
    const QString id = reply.value("id").toString();
    const QStringList addresses = reply.value("upload_urls").toStringList();
    if (id.isEmpty() || addresses.isEmpty())
        return DXFrameIOError::errorWithCode(DXFrameIOError::InvalidParameter);
    if (!files::exists(path))
        return DXFrameIOError::errorWithCode(DXFrameIOError::FileNotFound);
    const Result<files::Attributes> file = files::attributes(path);
    RETURN_IF_FAILED(file);
    const FrameIOUploadAsset upload{
        .id = id, .name = reply.value("name").toString(), .path = path, .fileSize = file->size, .asset = origin};
    return withStore("addAssetInQueue", [&](UploadStore& store) { return store.add(upload, addresses); });
}

Result<UploadList> DXFrameIOUploader::uploads(const UploadFilter& filter)
{
    return withStore("getUploadAssets", [&](UploadStore& store) { return store.uploads(filter); });
}

Result<bool> DXFrameIOUploader::retry(const UploadFilter& filter)
{
    return withStore("retryUpload", [&](UploadStore& store) { return store.retry(filter); });
}

Result<bool> DXFrameIOUploader::retryUploadWithAssetID(const QString& id)
{
    if (id.isEmpty())
        return false;
    return retry({.id = id, .onlyUnfinished = true});
}

Result<> DXFrameIOUploader::retryAllFailedAssets()
{
    // Drops the flag that tells whether something was retried, so having no failed uploads counts
    // as success.
    RETURN_IF_FAILED(retry({.status = UploadStatus::Failed}));
    return {};
}

Result<UploadList> DXFrameIOUploader::cancel(const UploadFilter& filter)
{
    // Removal and cancelling share one hold of the lock, so no part of a removed upload can be
    // started between them. The loop goes on after a hit, as one upload may have several parts in
    // transfer.
    return withStore("cancelUpload", [&](UploadStore& store) -> Result<UploadList> {
        const Result<UploadList> removed = store.remove(filter);
        RETURN_IF_FAILED(removed);
        for (const auto& [jobID, transfer] : m_transfers.get()) {
            const auto upload = std::ranges::find(*removed, transfer.uploadID, &FrameIOUploadAsset::id);
            if (upload == removed->end())
                continue;
            logLine("uploadTask Canceled : %@(%@)", upload->name, jobID);
            transfer.cancel.cancel();
        }
        return removed;
    });
}

// The caller holds the store lock. With a size of 3 and 1 part in transfer, this fetches up to 2
// more. A failed fetch is logged and then ends the loop just as an empty queue does.
void DXFrameIOUploader::startJobs(UploadStore& store)
{
    while (m_running && std::ssize(m_transfers.get()) < m_queueSize) {
        const auto fetched = store.fetchJob();
        if (!fetched)
            logLine("%s error : %@", "fetchJob", fetched.error());
        const std::optional<FrameIOUploadJob> job = fetched.valueOr({});
        if (!job)
            return;
        logLine("Fetched : %@", job->id);
        const CancelToken cancel;
        // Registered here and not on the worker, because the loop counts the entries of
        // m_transfers and must see this one on its next turn.
        m_transfers.with([&](auto& transfers) { transfers[job->id] = {job->uploadID, cancel}; });
        if (!m_running) // The service was stopped just now, too early to see this transfer.
            cancel.cancel();
        m_workers.post([this, job = *job, cancel] { processJob(job, cancel); });
    }
}

// Runs on a worker. The slow transfer happens outside the lock, so other calls can use the store
// meanwhile. Erasing the entry inside withStore frees the slot before startJobs runs at its end.
// The announcement waits until the lock is released, because it takes the lock itself.
void DXFrameIOUploader::processJob(const FrameIOUploadJob& job, const CancelToken& cancel)
{
    const Result<> sent = transfer(job, cancel);
    std::ignore = withStore("processJob", [&](UploadStore& store) {
        m_transfers.with([&](auto& transfers) { transfers.erase(job.id); });
        // Judged under the lock, so that the network can't come back unnoticed between judging and storing.
        const Result<> outcome = blamingLostNetwork(sent);
        if (!outcome)
            logLine("Upload Error: %ld", outcome.error().isCancelled() ? TransferCancelled : outcome.error().code);
        return store.finish(job, outcome);
    });
    announce(job.uploadID);
}

Result<> DXFrameIOUploader::transfer(const FrameIOUploadJob& job, const CancelToken& cancel)
{
    if (!files::exists(job.path))
        return Error{DXFrameIOError::kDomain, DXFrameIOError::FileNotFound, "File not found"};
    // Limits the store writes and announcements to steps of more than 5 percent. After a start at
    // 0, 5 is not reported but 6 is, and the next must exceed 11. The end may go unreported here:
    // after 96, 100 does not exceed 101. A total of 0 counts as 0 percent.
    double reported = 0;
    const auto progress = [&](qint64 sent, qint64 total) {
        const double percent = total > 0 ? 100.0 * double(sent) / double(total) : 0;
        if (percent <= reported + kProgressStep)
            return;
        reported = percent;
        std::ignore = withStore("setProgress", [&](UploadStore& store) { return store.setProgress(job, percent); });
        announce(job.uploadID);
    };
    // The address is signed for exactly these headers.
    RETURN_IF_FAILED(
        requireSuccess(http::send({.url = job.uploadURL,
                                   .method = "PUT",
                                   .headers = {{"Content-Type", DXFrameIOAPI::kFileType}, {"x-amz-acl", "private"}},
                                   .body = http::FileSlice{job.path, job.readLocation, job.readLength},
                                   .cancel = cancel,
                                   .uploadProgress = progress})));
    return {};
}

// Reads the upload afresh, so listeners get its stored state. An upload that is no longer in the
// store yields an empty list and no notification. Must be called without the store lock.
void DXFrameIOUploader::announce(const QString& uploadID)
{
    std::ignore = withStore("assetWithID", [&](UploadStore& store) {
        Result<UploadList> found = store.uploads({.id = uploadID});
        for (const FrameIOUploadAsset& upload : found.valueOr({}))
            dispatch::onMain(this, [this, upload] { progressed.post(upload); });
        return found;
    });
}

} // namespace sharing
