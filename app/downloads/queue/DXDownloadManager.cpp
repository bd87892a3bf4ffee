/*
 * Keeps the downloads in one guarded list and moves each item through its states. Adding and
 * retrying run on m_additions, since they wait for servers, while the property list and leftover
 * files are handled on m_disk. Most edits go through change(), which works under the lock, then
 * queues a save unless told to skip it, and posts `changed`. The fetching side is woken by
 * itemsAvailable, takes a job from nextDownloadItem and reports by ID through downloadStarted,
 * downloading and one closing call. An item may be removed in between, so a report for an unknown
 * ID changes no item.
 */
#include "app/downloads/queue/DXDownloadManager.h"

#include "platform/Clock.h"

#include "app/Utils/DXCacheManager.h"
#include "app/Utils/Preferences.h"
#include "catalog-client/core/DXCorvixUtil.h"
#include "catalog-client/core/DXLibraryManager.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/PathComponent.h"
#include "platform/Paths.h"
#include "platform/PropertyList.h"
#include "platform/http/Download.h"

using enum DownloadStatus;

namespace {

QString downloadPlistPath()
{
    return paths::join(client::DXCorvixUtil::preferenceFolder(), "download.plist");
}

QString downloadThumbnailFolder()
{
    return paths::join(client::DXCorvixUtil::preferenceFolder(), "Cache_Download");
}

/// The list shows it even when the library is closed or the image cache has been cleaned.
DXDownloadItem copyThumbnailWithDownloadItem(DXDownloadItem item, const client::AssetPtr& asset)
{
    // Named after the asset and not the download, so items of one asset share a file; removeItems
    // relies on this. The ID is reduced to one path component to keep the file inside the folder.
    const QString path =
        paths::join(downloadThumbnailFolder(), PathComponent::reduce(item.assetID + ".jpg", "thumbnail.jpg").text());
    // A file that exists is taken as it is, without asking for the image. If the folder or the
    // save fails, the item comes back without a new thumbnail path and is still queued.
    if (!files::makeFolder(downloadThumbnailFolder()))
        logLine("Can't create directory : %@", downloadThumbnailFolder());
    else if (files::exists(path) || DXCacheManager::sharedManager().imageWithAsset(asset).save(path, "JPEG"))
        item.thumbnailPath = path;
    return item;
}

DownloadJob jobFor(const DXDownloadItem& item)
{
    return {item.downloadID, item.downloadedPath, item.downloadURL};
}

/// A preview that is there already is that asset's. Two masters may share a name, so each gets a free one.
QString destinationFor(const DXDownloadItem& item, const QList<DXDownloadItem>& others)
{
    const QString folder = preferences::downloadPath();
    if (item.isPreview())
        return paths::join(folder, item.previewFileName());
    // A running download counts as holding its name before its file is there. With "clip.mov"
    // still arriving for one item, a second "clip.mov" is given another name even though the
    // folder shows none.
    return files::freePath(paths::join(folder, item.fileName()), [&](const QString& path) {
        return std::ranges::any_of(
            others, [&](const DXDownloadItem& other) { return other.isRunning() && other.downloadedPath == path; });
    });
}

} // namespace

DXDownloadManager& DXDownloadManager::sharedManager()
{
    static auto* const instance = new DXDownloadManager; // outlives background work at exit
    return *instance;
}

void DXDownloadManager::load()
{
    const Result<QVariantList> stored = plist::readList(downloadPlistPath());
    // No file at all is the normal first start and is not logged. One that can't be read is moved
    // aside first, since the next save would overwrite it.
    if (!stored && !stored.error().isNotFound())
        logLine("%@ It was kept as %@.", stored.error(),
                files::setAside(downloadPlistPath()).valueOr(downloadPlistPath()));
    if (!stored)
        return;
    Items items;
    for (const QVariant& dictionary : *stored)
        items.append(DXDownloadItem::downloadItemWithDictionary(dictionary.toMap()));
    m_items.set(items);
    // Nothing is being fetched yet for items stored as Started or Receiving, and nextDownloadItem
    // hands out only Ready ones, so without this they would stay stuck.
    requeueRunningItems();
}

void DXDownloadManager::save()
{
    // If a save is already queued this adds none, but that one still copies the list when it runs,
    // so waiting for the queue covers the latest change either way.
    saveSoon();
    m_disk.waitUntilIdle();
}

void DXDownloadManager::saveSoon()
{
    // Many changes in a row share one write: only the caller that turns the flag from false to
    // true posts the work.
    if (m_isSaveQueued.exchange(true))
        return;
    m_disk.post([this] {
        // Cleared before the list is copied. A change made during the write then queues another
        // save; cleared afterwards, a change that fell between copy and clearing would not reach
        // the disk.
        m_isSaveQueued = false;
        QVariantList dictionaries;
        for (const DXDownloadItem& item : downloadItems())
            dictionaries.append(item.downloadDictionary());
        if (const Result<> written = plist::write(downloadPlistPath(), dictionaries); !written)
            logLine("%@", written.error());
    });
}

std::optional<DXDownloadItem> DXDownloadManager::find(QString DXDownloadItem::*field, const QString& value) const
{
    const Items items = downloadItems();
    const auto found = std::ranges::find(items, value, field);
    // An empty value finds nothing, even if some item has that field empty.
    return found == items.end() || value.isEmpty() ? std::nullopt : std::optional(*found);
}

std::optional<DXDownloadItem> DXDownloadManager::downloadItemWithID(const QString& downloadID) const
{
    return find(&DXDownloadItem::downloadID, downloadID);
}

std::optional<DXDownloadItem> DXDownloadManager::downloadItemWithAssetID(const QString& assetID) const
{
    return find(&DXDownloadItem::assetID, assetID);
}

void DXDownloadManager::change(const std::function<void(Items&)>& edit, Saving saving)
{
    // The edit runs under the lock, so it must not call back into methods that read or change the
    // list. Saving and the notification come after the lock is released.
    m_items.with(edit);
    if (saving == Saving::Now)
        saveSoon();
    changed.postLater();
}

void DXDownloadManager::changeItem(const QString& downloadID, const std::function<void(DXDownloadItem&)>& edit,
                                   Saving saving)
{
    change(
        [&](Items& items) {
            // The item may have been removed since the caller learned its ID; then `edit` isn't
            // called, and callers see that from variables they set inside it.
            if (const auto item = std::ranges::find(items, downloadID, &DXDownloadItem::downloadID);
                item != items.end())
                edit(*item);
        },
        saving);
}

void DXDownloadManager::append(const Items& added)
{
    change([&](Items& items) { items += added; });
    itemsAvailable.postLater();
}

void DXDownloadManager::addDownloadItemsWithAssets(const client::AssetList& assets, std::function<void(qsizetype)> done)
{
    m_additions.run(
        nullptr,
        [this, assets] {
            qsizetype left = 0;
            for (const client::AssetPtr& asset : assets) {
                // Each master is appended as soon as its address is known, so the first can start
                // downloading while later ones still wait for their server.
                if (const std::optional<DXDownloadItem> item = DXDownloadItem::downloadItemWithAsset(*asset))
                    append({copyThumbnailWithDownloadItem(*item, asset)});
                else
                    ++left;
            }
            return left;
        },
        std::move(done));
}

void DXDownloadManager::addDownloadPreviewItemsWithAssets(const client::AssetList& assets)
{
    // All at once, so that the batch can't be taken for finished between two of its items.
    m_additions.post([this, assets] {
        Items added;
        QSet<QString> assetIDs;
        for (const client::AssetPtr& asset : assets) {
            DXDownloadItem& item = added.emplaceBack(
                copyThumbnailWithDownloadItem(DXDownloadItem::downloadPreviewItemWithAsset(*asset), asset));
            item.downloadedPath = destinationFor(item, {});
            assetIDs.insert(item.assetID);
        }
        change([&](Items& items) {
            // Old and new items change places in one edit, so no reader sees an asset with neither
            // or with both.
            items.removeIf([&](const DXDownloadItem& item) { return assetIDs.contains(item.assetID); });
            items += added;
        });
        itemsAvailable.postLater();
    });
}

void DXDownloadManager::cancel(const QString& downloadID)
{
    changeItem(downloadID, [](DXDownloadItem& item) {
        // Only a Ready item changes here. A running one keeps its status until the fetching side
        // answers with downloadCanceled.
        if (item.downloadStatus == Ready)
            item.downloadStatus = Canceled;
    });
    cancelRequested.post(downloadID); // a ready item may have been handed out a moment ago
}

void DXDownloadManager::retry(const QString& downloadID)
{
    std::optional<DXDownloadItem> retried;
    changeItem(downloadID, [&](DXDownloadItem& item) {
        // A second retry finds the item Ready and leaves `retried` empty, so the address is not
        // asked for twice.
        if (item.downloadStatus != Failed && item.downloadStatus != Canceled)
            return;
        item.downloadStatus = Ready;
        item.errorMessage.clear();
        // Lets takeNewlyFinishedItems report the item again when the new attempt ends.
        item.sendVideoCompleted = false;
        // The address may have been missing, or may no longer hold: the item waits until it has been asked again.
        item.isRenewingAddress = true;
        retried = item;
    });
    if (!retried)
        return;
    m_additions.post([this, item = *retried]() mutable {
        const Result<> renewed = item.renewAddress();
        if (!renewed)
            logLine("The download %@ got no new address: %@", item.downloadID, renewed.error());
        changeItem(item.downloadID, [&](DXDownloadItem& kept) {
            kept.isRenewingAddress = false;
            // Cancelled while the server was being asked: the answer is dropped, or a failure
            // would overwrite the cancellation.
            if (kept.downloadStatus != Ready)
                return;
            if (!renewed) {
                kept.downloadStatus = Failed;
                kept.errorMessage = renewed.error().description;
                return;
            }
            kept.downloadURL = item.downloadURL;
            kept.assetMetaDictionary = item.assetMetaDictionary;
        });
        itemsAvailable.postLater();
    });
}

void DXDownloadManager::removeDownloadItem(const QString& downloadID)
{
    // Must come before the removal: it turns a Ready item into a Canceled one, and tells the
    // fetching side of one that is running.
    cancel(downloadID);
    removeItems([&](const DXDownloadItem& item) { return item.downloadID == downloadID; });
}

void DXDownloadManager::removeFinishedItems()
{
    removeItems(&DXDownloadItem::isFinished);
}

void DXDownloadManager::removeItems(const std::function<bool(const DXDownloadItem&)>& isRemoved)
{
    Items removed;
    change([&](Items& items) {
        std::ranges::copy_if(std::as_const(items), std::back_inserter(removed), isRemoved);
        items.removeIf(isRemoved);
    });
    m_disk.post([this, removed] {
        for (const DXDownloadItem& item : removed) {
            // A running item's partial file is still being written by the fetching side, so it is
            // left alone here.
            if (!item.isRunning() && !item.downloadedPath.isEmpty())
                http::discardPartialDownload(jobFor(item).partialPath());
            // The thumbnail goes only with the last item of its asset, checked now because one may
            // have been added since. The path comes from the stored list, so anything outside the
            // thumbnail folder is kept.
            if (!isExistItemWithAssetID(item.assetID) && paths::isBelow(item.thumbnailPath, downloadThumbnailFolder()))
                files::discard(item.thumbnailPath);
        }
    });
}

QList<DXDownloadItem> DXDownloadManager::takeNewlyFinishedItems()
{
    Items finished;
    m_items.with([&](Items& items) {
        for (DXDownloadItem& item : items) {
            // isFinished() is tested first, so the flag is set on finished items alone. The first
            // call finds false and reports the item, the next finds true and passes over it.
            // `changed` is not posted.
            if (item.isFinished() && !std::exchange(item.sendVideoCompleted, true))
                finished.append(item);
        }
    });
    if (!finished.isEmpty())
        saveSoon();
    return finished;
}

void DXDownloadManager::requeueRunningItems()
{
    change([](Items& items) {
        for (DXDownloadItem& item : items) {
            if (item.isRunning())
                item.downloadStatus = Ready;
        }
    });
}

std::optional<DownloadJob> DXDownloadManager::nextDownloadItem()
{
    const Items items = downloadItems();
    // The oldest Ready item wins. It stays Ready until downloadStarted, so asking again before
    // that gives the same one.
    const auto ready = std::ranges::find_if(
        items, [](const DXDownloadItem& item) { return item.downloadStatus == Ready && !item.isRenewingAddress; });
    if (ready == items.end())
        return std::nullopt;
    // A library of the list is one that the user reaches: its server is waited for while the network is away.
    const bool isListed = client::DXLibraryManager::sharedManager().libraryForDBName(ready->libraryDBName) != nullptr;
    const DownloadJob job{ready->downloadID, destinationFor(*ready, items), ready->downloadURL, isListed};
    // The path is kept so that destinationFor sees it as taken once the item runs. Its save is
    // left to downloadStarted, which follows with one.
    changeItem(
        job.downloadID, [&](DXDownloadItem& item) { item.downloadedPath = job.destinationPath; }, Saving::Skip);
    return job;
}

void DXDownloadManager::downloadStarted(const QString& downloadID)
{
    bool isWanted = false;
    changeItem(downloadID, [&](DXDownloadItem& item) {
        // The old status decides: Ready gives true, Canceled gives false. `isWanted` also stays
        // false when the item has been removed, so in both cases the fetching side is told to
        // stop.
        isWanted = std::exchange(item.downloadStatus, Started) != Canceled;
        item.lastHeardFrom = Clock::now();
    });
    if (!isWanted)
        cancelRequested.post(downloadID);
}

void DXDownloadManager::downloading(const QString& downloadID, qint64 receivedBytes, qint64 totalBytes)
{
    changeItem(
        downloadID,
        [&](DXDownloadItem& item) {
            item.downloadStatus = Receiving;
            item.lastHeardFrom = Clock::now();
            item.recvSize = receivedBytes;
            // A total of 0 or less means that the size isn't known, and the size from before is
            // kept. Progress comes too often to save each time; the counts are stored with the
            // next change that saves.
            if (totalBytes > 0)
                item.fileSize = totalBytes;
        },
        Saving::Skip);
}

void DXDownloadManager::downloadCompleted(const QString& downloadID)
{
    // Measured on disk and before the lock is taken. Both sizes get this figure, so the finished
    // item agrees with its file whatever the server announced.
    const qint64 size = files::totalSize(downloadItemWithID(downloadID).value_or(DXDownloadItem()).downloadedPath);
    changeItem(downloadID, [&](DXDownloadItem& item) {
        item.downloadStatus = Completed;
        item.recvSize = item.fileSize = size;
    });
}

void DXDownloadManager::downloadFailed(const QString& downloadID, const QString& errorMessage)
{
    changeItem(downloadID, [&](DXDownloadItem& item) {
        item.downloadStatus = Failed;
        item.errorMessage = errorMessage;
    });
}

void DXDownloadManager::downloadCanceled(const QString& downloadID)
{
    changeItem(downloadID, [](DXDownloadItem& item) {
        item.downloadStatus = Canceled;
        item.recvSize = 0;
    });
}
