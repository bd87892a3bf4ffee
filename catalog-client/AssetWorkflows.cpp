/*
 * Finds, queues and retries the workflow jobs of one asset, and lists the jobs the engine has at
 * work by type. Questions to the engine are asynchronous and become blocking ones in `askEngine`;
 * the jobs of an asset in a network library are read from its server instead. Raw job maps are
 * turned into items, and those without a usable job ID are dropped. Making a preview anew runs
 * through the catalog as well, since the asset's preview flag has to match the file. An asset
 * whose library is gone gives empty answers or an error, and queues nothing.
 */
#include "catalog-client/AssetWorkflows.h"

#include "catalog-client/CorvixKit.h"
#include "catalog-client/DXWorkflowGroupManager.h"
#include "catalog-client/core/AssetOperations.h"
#include "catalog-client/core/Batch.h"
#include "catalog-client/core/DXAsset.h"
#include "catalog-client/core/DXCorvixUtil.h"
#include "catalog-client/core/DXLibrary.h"
#include "catalog-client/core/DXLibraryManager.h"
#include "catalog-client/core/DXSearchManager.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/Paths.h"
#include "service-links/agent-links/DXWorkflowEngineInterface.h"

#include <future>

namespace client {
namespace {

// Bounds each single wait, so an engine that never answers holds a caller for half a minute and
// not for ever.
constexpr std::chrono::seconds kEngineTimeLimit{30};

// The reference stays good until the process ends, because the kit that owns the engine link is
// never destroyed.
DXWorkflowEngineInterface& engine()
{
    return CorvixKit::sharedInstance().workflowEngineInterface();
}

/// Asks the engine and waits. No answer reads as the empty one.
template <typename Answer, typename Ask>
Answer askEngine(Ask ask)
{
    // Shared with the callback, as the answer may arrive after the wait has run out and this frame
    // is gone. The engine may answer once only: a second `set_value` throws.
    const auto promise = std::make_shared<std::promise<Answer>>();
    auto answer = promise->get_future();
    ask(Completion<Answer>([promise](const Result<Answer>& result) { promise->set_value(result.valueOr({})); }));
    // Giving up does not block, since the future comes from a promise and not from `std::async`.
    return answer.wait_for(kEngineTimeLimit) == std::future_status::ready ? answer.get() : Answer{};
}

QVariantList jobsOf(const QString& assetID, const DXLibrary& library)
{
    if (library.isLocal()) {
        return askEngine<QVariantList>(
            [&](auto done) { engine().searchWorkflowWithAssetID(assetID, library.dbName(), done); });
    }
    // Encoded so that the ID stays one segment of the path: "a/b" becomes "a%2Fb". A failed
    // request and a reply without "workflows" both end as an empty list.
    const QString resource = "assets/" + QString::fromLatin1(QUrl::toPercentEncoding(assetID)) + "/workflows";
    return library.get(resource).valueOr({}).value("workflows").toList();
}

// The object is changed first and the catalog second; the result speaks for the catalog alone.
Result<> storeHasPreview(const AssetPtr& asset, bool hasPreview)
{
    asset->setHasPreview(hasPreview);
    return AssetOperations(asset->library()).updateAssets({asset}, QVariantMap{{"haspreview", hasPreview}});
}

void queuePreview(const DXAsset& asset, const DXLibrary& library, bool wantCatalog)
{
    engine().addLowresTranscodingJobWithAsset(asset.metaDataDictionary(), library.packageFolder(), library.dbName(),
                                              wantCatalog);
}

/// Other users can write the stored path, so nothing outside the preview folder is ever removed.
Result<> removePreview(const DXAsset& asset, const DXLibrary& library)
{
    // Empty for a library that is not local, and also for a URL that does not name a local file.
    // The check that follows has to refuse the empty path.
    const QString path = library.isLocal() ? asset.previewURL().toLocalFile() : QString();
    if (!paths::isBelow(path, DXCorvixUtil::assetPreviewFolderWithPackageFolder(library.packageFolder())))
        return clientError(ClientError::FileNotFound, "error.not.found.file");
    return files::remove(path);
}

} // namespace

QList<DXWorkflowItem> AssetWorkflows::loadWorkflowItems() const
{
    const LibraryPtr library = m_asset->library();
    QList<DXWorkflowItem> items;
    for (const QVariant& job : library ? jobsOf(m_asset->id(), *library) : QVariantList()) {
        if (const auto item = DXWorkflowItem::workflowItemWithDictionary(job.toMap()))
            items.append(*item);
    }
    return items;
}

// For a network library a preview job of whatever status counts, a finished one too, because
// `previewWorkflowItem` falls back to the last one listed.
bool AssetWorkflows::existPreviewWorkflow() const
{
    const LibraryPtr library = m_asset->library();
    return library && library->isNetwork() ? previewWorkflowItem().has_value()
                                           : existWorkflowWithID(kPreviewWorkflowID);
}

bool AssetWorkflows::existCatalogWorkflow() const
{
    return existWorkflowWithID(kCatalogingWorkflowID);
}

// An error or silence from the engine reads as false, so false means that no job is known, not
// that there is surely none.
bool AssetWorkflows::existWorkflowWithID(const QString& workflowID) const
{
    const LibraryPtr library = m_asset->library();
    return library && askEngine<bool>([&](auto done) {
               engine().searchWorkflowWithAssetID(m_asset->id(), workflowID, library->dbName(), done);
           });
}

std::optional<DXWorkflowItem> AssetWorkflows::previewWorkflowItem() const
{
    return DXWorkflowGroupManager::previewWorkflowItem(loadWorkflowItems());
}

void AssetWorkflows::addLowresTranscodingWorkflowWithCatalog(bool wantCatalog) const
{
    const LibraryPtr library = m_asset->library();
    if (!library)
        return;
    // A local asset that has a preview URL gets only its flag stored, and `wantCatalog` plays no
    // part then. In the other cases a job is queued.
    if (library->isNetwork() || m_asset->previewURL().isEmpty())
        queuePreview(*m_asset, *library, wantCatalog);
    else if (!storeHasPreview(m_asset, true))
        logLine("Failed to add lowres updateAssets : %@", m_asset->id());
}

// The file goes first, then the flag, then the jobs. The first failure ends it, so no new job is
// queued while the old file or the stored flag could not be dealt with.
Result<> AssetWorkflows::recreatePreview() const
{
    const LibraryPtr library = m_asset->library();
    if (!library)
        return missingParameterError();
    if (const Result<> removed = removePreview(*m_asset, *library); !removed) {
        logLine("Failed to recreatePreview path remove file: %@", m_asset->previewPath());
        return removed;
    }
    if (const Result<> stored = storeHasPreview(m_asset, false); !stored) {
        logLine("Failed to recreatePreview updateAssets : %@", m_asset->id());
        return stored;
    }
    // Must come before the new job is queued: it deletes by asset ID, and so could take the new
    // job along with the old.
    engine().deletePreviewJobWithAssetID(m_asset->id(), library->dbName());
    queuePreview(*m_asset, *library, false);
    return {};
}

void AssetWorkflows::recreatePreview(const QObject* context, Completion<> completion) const
{
    // Copies the handle into the task, which keeps the asset alive even when the caller's
    // `AssetWorkflows` was a temporary.
    batch::editQueue(m_asset->library())
        .run(
            context, [*this] { return recreatePreview(); }, std::move(completion));
}

void AssetWorkflows::addWorkflowWithID(const QString& workflowID) const
{
    if (const LibraryPtr library = m_asset->library())
        engine().addJobWithAsset(m_asset->metaDataDictionary(), library->packageFolder(), workflowID,
                                 library->dbName());
}

void AssetWorkflows::retryWorklfowWithJobID(const QString& jobID)
{
    engine().retryJobWithID(jobID);
}

QList<DXWorkflowAssetItem> currentWorkflowItemsWithType(JobType type)
{
    const auto jobs = askEngine<QVariantList>([&](auto done) { engine().searchWorkflowsWithJobType(type, done); });
    QList<DXWorkflowAssetItem> items;
    for (const QVariant& job : jobs) {
        std::optional<DXWorkflowAssetItem> item = DXWorkflowAssetItem::workflowAssetItemWithDictionary(job.toMap());
        if (!item)
            continue;
        // The job's map does not fill in the type, and `infoDescription` depends on it.
        item->jobType = type;
        // The asset stays null when its library is not known here or the search fails; the job is
        // listed all the same.
        if (const LibraryPtr library = DXLibraryManager::sharedManager().libraryForDBName(item->dbName))
            item->asset =
                DXSearchManager::sharedManager().searchAssetWithLibrary(library, item->assetID).valueOr(nullptr);
        items << *item;
    }
    // Keeps the list from ever being empty. With no copy job at work, `JobType::Copy` gives one
    // item with the action `kCopy` and no job ID.
    if (items.isEmpty()) {
        DXWorkflowAssetItem idle{{.action = actionStringWithJobType(type)}};
        idle.jobType = type;
        items << idle;
    }
    return items;
}

QString actionStringWithJobType(JobType type)
{
    switch (type) {
    case JobType::Copy:
        return jobaction::kCopy;
    case JobType::Transfer:
        return jobaction::kUpload;
    case JobType::Preview:
        return jobaction::kPreview;
    case JobType::Transcode:
        return jobaction::kTranscode;
    default:
        return jobaction::kUnknown;
    }
}

} // namespace client
