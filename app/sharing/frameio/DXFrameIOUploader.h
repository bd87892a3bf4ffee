#pragma once

#include "app/sharing/frameio/UploadStore.h"
#include "platform/Guarded.h"
#include "platform/Reachability.h"

#include <QObject>

#include <map>
#include <mutex>

namespace sharing {

/// Sends files to Frame.io in parts, a few at a time, and carries on where it was after a restart.
///
/// It is made, started, stopped and resized on the main thread, without waiting. The calls that give a `Result` wait
/// for the store, on any other thread.
class DXFrameIOUploader : public QObject {
public:
    /// Opens and recovers the store in the background. When that fails it is logged, and every call fails with -4.
    DXFrameIOUploader(const QString& jobDBPath, int queueSize, QObject* parent = nullptr);
    ~DXFrameIOUploader() override;

    void startService();

    /// Breaks the running transfers off. Their parts are sent again after the next start of the program.
    void stopService();

    /// How many parts may be in transfer at once.
    void setQueueSize(int queueSize);

    /// Queues a file, given the service's reply to its announcement.
    Result<> addAssetInQueue(const QVariantMap& reply, const QString& path, const TVPAsset& origin);

    /// The uploads that are not completed, and those that are. Oldest first.
    Result<UploadList> getUploadAssets() { return uploads({.onlyUnfinished = true}); }
    Result<UploadList> getUploadCompletedAssets() { return uploads({.status = UploadStatus::Completed}); }

    /// False when no unfinished upload has this ID: it may have been cancelled meanwhile.
    Result<bool> retryUploadWithAssetID(const QString& id);
    Result<> retryAllFailedAssets();

    // Each gives the uploads that it took out of the queue.
    Result<UploadList> cancelUploadWithAssetID(const QString& id) { return cancel({.id = id}); }
    Result<UploadList> cancelAllAssets() { return cancel({.onlyUnfinished = true}); }
    Result<UploadList> removeAllFailedAssets() { return cancel({.status = UploadStatus::Failed}); }
    Result<UploadList> removeAllAssetsWithLibraryID(const QString& dbName) { return cancel({.libraryID = dbName}); }

    /// An upload has moved on by some percent, or one of its parts has ended.
    Notification<FrameIOUploadAsset> progressed;

private:
    struct Transfer {
        QString uploadID;
        CancelToken cancel;
    };

    template <typename Use>
    std::invoke_result_t<Use, UploadStore&> withStore(const char* operation, Use use);

    void setupWithJobDBPath();
    Result<UploadList> uploads(const UploadFilter& filter);
    Result<bool> retry(const UploadFilter& filter);
    Result<UploadList> cancel(const UploadFilter& filter);
    void wake();
    void startJobs(UploadStore& store);
    void processJob(const FrameIOUploadJob& job, const CancelToken& cancel);
    Result<> transfer(const FrameIOUploadJob& job, const CancelToken& cancel);
    void announce(const QString& uploadID);

    const QString m_jobDBPath;
    std::atomic_int m_queueSize;
    std::atomic_bool m_running = false;
    Reachability m_reachability;

    std::mutex m_storeLock; ///< Held while the store is used, and with it while transfers start, end or are cancelled.
    bool m_isSetUp = false;
    std::unique_ptr<UploadStore> m_store;
    Guarded<std::map<QString, Transfer>> m_transfers; ///< By part.

    dispatch::Queue m_workers;
};

} // namespace sharing
