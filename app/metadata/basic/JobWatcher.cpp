#include "app/metadata/basic/JobWatcher.h"

#include "app/Utils/DXAppData.h"
#include "app/Utils/Notifications.h"
#include "app/browser/search/AssetPresentation.h"
#include "app/browser/search/DXSearchCache.h"
#include "app/browser/search/DXSearchResult.h"
#include "app/browser/search/DXThumbnailItem.h"
#include "catalog-client/AssetWorkflows.h"
#include "catalog-client/DXWorkflowGroupManager.h"
#include "catalog-client/core/Batch.h"
#include "catalog-client/core/DXAsset.h"
#include "catalog-client/core/DXSearchManager.h"
#include "platform/Files.h"

using namespace client;

namespace {

constexpr auto kPollInterval = 800ms;
/// Other users and programs change records without telling: how soon the page shows that, when nothing is under way.
constexpr auto kRecordInterval = 2s;

JobWatcher::Report inquire(const AssetPtr& asset, bool withRecord)
{
    // The jobs first: one that ends meanwhile must not be seen as done without its file.
    JobWatcher::Report report{.jobs = AssetWorkflows(asset).loadWorkflowItems()};
    if (const auto job = DXWorkflowGroupManager::previewWorkflowItem(report.jobs))
        report.preview.job = job->jobStatus;
    report.previewPath = presentation::mountPreviewPath(asset);
    report.preview.fileExists = files::exists(report.previewPath);
    report.preview.hasPreview = asset->hasPreview();
    report.preview.isLocalLibrary = DXAppData::sharedData().isLocalLibrary();
    report.preview.isMountedLibrary = DXAppData::sharedData().isMountedLibrary();
    if (const LibraryPtr library = DXAppData::sharedData().currentLibrary(); withRecord && library) {
        if (const auto stored = DXSearchManager::sharedManager().searchAssetWithLibrary(library, asset->id());
            stored && *stored)
            report.record = (*stored)->metaDataDictionary(); // the whole document, with the keys that no field has
    }
    return report;
}

} // namespace

void JobWatcher::setAsset(const AssetPtr& asset)
{
    const bool isNew = std::exchange(m_asset, asset) != asset;
    if (isNew) {
        m_wasBusy = false;
        m_isRecordWanted = false;
        emit assetChanged();
    }
    poll(true, isNew);
}

void JobWatcher::refresh()
{
    emit refreshed();
    poll(true); // A job that was just asked for may not be listed yet.
}

void JobWatcher::poll(bool mustAskAgain, bool withRecord)
{
    m_timer.stop();
    m_polls.clear();
    const int pollCount = ++m_pollCount;
    if (!m_asset)
        return;
    // A poll that replaces one still on its way asks for what that one asked for.
    withRecord = withRecord || m_isRecordWanted;
    m_isRecordWanted = withRecord;

    // An edit made here while the record is on its way is newer than the record.
    const QVariantMap before = withRecord ? presentation::storedRecord(m_asset) : QVariantMap();
    m_polls.run(
        this, [asset = m_asset, withRecord] { return inquire(asset, withRecord); },
        [this, pollCount, mustAskAgain, before](const Report& report) {
            if (pollCount != m_pollCount)
                return;
            if (report.record) {
                m_isRecordWanted = false;
                takeRecord(*report.record, before);
            }
            // Only ever raised: old jobs are purged, and their previews stay.
            if (report.preview.job == JobStatus::Done)
                m_asset->setHasPreview(true);
            const bool isBusy = !DXWorkflowGroupManager::isFinishedWorkflowItems(report.jobs);
            // The jobs that just ended may have changed the record.
            const bool hasEnded = std::exchange(m_wasBusy, isBusy) && !isBusy;
            if (isBusy || mustAskAgain || hasEnded)
                m_timer.once(kPollInterval, [this, isBusy, hasEnded] { poll(isBusy, hasEnded); });
            else
                m_timer.once(kRecordInterval, [this] { poll(false, true); });
            emit reported(report);
        });
}

void JobWatcher::takeRecord(const QVariantMap& record, const QVariantMap& before)
{
    const LibraryPtr library = DXAppData::sharedData().currentLibrary();
    if (!library)
        return;
    // The library's edits apply what the server confirmed on their own queue: taking the record there too, and only
    // while the asset is as it was when the record was asked for, an edit made meanwhile is never undone by it.
    batch::editQueue(library).run(
        this,
        [asset = m_asset, record, before] {
            return presentation::storedRecord(asset) == before && presentation::takeRecord(asset, record);
        },
        [asset = m_asset](bool taken) {
            const SearchResultPtr page = DXSearchCache::sharedCache().searchResult();
            if (const ThumbnailItemPtr item = taken && page ? page->thumbnailItemWithAsset(asset) : nullptr)
                NOTI_SEARCH_ITEMS_UPDATED.post({item});
        });
}
