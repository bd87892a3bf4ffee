#pragma once

#include "agents/download/runner/DownloadRunner.h"
#include "app/downloads/queue/DXDownloadItem.h"
#include "platform/Notification.h"

/// The download queue, oldest first, kept in "download.plist". It hands items to whoever fetches them, and hears how
/// they go. Any thread; its notifications arrive on the main thread.
class DXDownloadManager : public DownloadJobSource {
public:
    static DXDownloadManager& sharedManager();

    /// Reads the file. Downloads that were running wait again. It waits for the disk.
    void load();

    /// Returns once the file is written. Every change saves by itself, in the background.
    void save();

    /// A copy with an array of its own: items are changed in place under the lock, and Qt's test of whether an array
    /// is shared orders nothing between threads, so a copy that shared it could be read while it changes.
    QList<DXDownloadItem> downloadItems() const
    {
        return m_items.with([](const Items& items) { return Items(items.cbegin(), items.cend()); });
    }
    std::optional<DXDownloadItem> downloadItemWithID(const QString& downloadID) const;
    std::optional<DXDownloadItem> downloadItemWithAssetID(const QString& assetID) const;
    bool isExistItemWithAssetID(const QString& assetID) const { return downloadItemWithAssetID(assetID).has_value(); }

    /// Queues masters, once their server has given the addresses. `done`, which may be empty, gets the number of
    /// assets that had none.
    void addDownloadItemsWithAssets(const client::AssetList& assets, std::function<void(qsizetype left)> done = {});

    /// Queues previews, in place of any earlier items of the same assets.
    void addDownloadPreviewItemsWithAssets(const client::AssetList& assets);

    void cancel(const QString& downloadID);
    void retry(const QString& downloadID);
    void removeDownloadItem(const QString& downloadID);
    void removeFinishedItems();

    /// Sets `sendVideoCompleted` on the finished items, and gives those on which it was not yet set.
    QList<DXDownloadItem> takeNewlyFinishedItems();

    /// The fetching side has died: what it was working on waits again.
    void requeueRunningItems();

    std::optional<DownloadJob> nextDownloadItem() override;
    void downloadStarted(const QString& downloadID) override;
    void downloading(const QString& downloadID, qint64 receivedBytes, qint64 totalBytes) override;
    void downloadCompleted(const QString& downloadID) override;
    void downloadFailed(const QString& downloadID, const QString& errorMessage) override;
    void downloadCanceled(const QString& downloadID) override;

    /// Something about the items has changed, if only the bytes received.
    Notification<> changed;

    /// For the fetching side: an item has become ready; the running one is to be cancelled.
    Notification<> itemsAvailable;
    Notification<QString> cancelRequested;

private:
    using Items = QList<DXDownloadItem>;
    enum class Saving { Now, Skip };

    DXDownloadManager() = default;
    std::optional<DXDownloadItem> find(QString DXDownloadItem::*field, const QString& value) const;
    void change(const std::function<void(Items&)>& edit, Saving saving = Saving::Now);
    void changeItem(const QString& downloadID, const std::function<void(DXDownloadItem&)>& edit,
                    Saving saving = Saving::Now);
    void removeItems(const std::function<bool(const DXDownloadItem&)>& isRemoved);
    void append(const Items& items);
    void saveSoon();

    Guarded<Items> m_items;
    std::atomic_bool m_isSaveQueued = false;
    dispatch::Queue m_disk;
    dispatch::Queue m_additions;
};
