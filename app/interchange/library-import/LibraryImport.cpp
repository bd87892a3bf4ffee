/*
 * Writes an analysed library into the catalog in a fixed order: the library node, its events, its
 * multicams, then the clips. Each clip is reduced to an identity key, and the duplicate check that
 * runs beforehand stores the catalog's asset IDs under the same keys, so a lookup decides whether
 * to create, update or skip. Creating and updating both end in annotations and tags. Maps filled
 * on the way let later clips reuse an asset, a multicam ID or a tag list from earlier ones, which
 * makes the order of the steps matter.
 */
#include "app/interchange/library-import/LibraryImport.h"

#include "app/Utils/DXFileManager.h"
#include "app/Utils/Notifications.h"
#include "app/interchange/formats/ClipAnnotations.h"
#include "catalog-client/core/AssetAnnotations.h"
#include "catalog-client/core/AssetOperations.h"
#include "catalog-client/core/ClientError.h"
#include "catalog-client/core/DXAsset.h"
#include "catalog-client/core/DXCorvixUtil.h"
#include "catalog-client/core/DXFCPXEvent.h"
#include "catalog-client/core/DXFCPXLibrary.h"
#include "catalog-client/core/DXLibrary.h"
#include "catalog-client/core/DXSearchManager.h"
#include "catalog-client/import/FCPXEventImport.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/Paths.h"
#include "platform/Texts.h"

using namespace client;

namespace interchange {
namespace {

constexpr qint64 kSearchPageSize = 1000;

/// What makes two clips the same asset. A sync clip goes by its name, as its identifier is new each time.
QStringList identity(const QString& eventUID, const QString& assetUID, MulticamType type, const QString& multicamName,
                     const QString& multicamUID)
{
    // The key of a sync clip has four parts and the others three, so the two kinds can't collide.
    // Normalizing lets a name match whether é is stored as one character or as e plus an accent.
    if (type == MulticamType::SyncClip)
        return {eventUID, assetUID, {}, multicamName.normalized(QString::NormalizationForm_C)};
    return {eventUID, assetUID, multicamUID};
}

QStringList identityOf(const DXFCPXAssetItem& clip)
{
    return identity(clip.eventUID, clip.assetUID, clip.multicamType, clip.multicamName, clip.multicamUID);
}

QStringList identityOf(const QVariantMap& record)
{
    // These are fields that metaDataOf writes. If a key changes in one place only, earlier imports
    // are no longer recognised and their clips come in again.
    return identity(record["fcpx_event"].toString(), record["fcpx_asset_uid"].toString(),
                    static_cast<MulticamType>(record["fcpx_multicam_type"].toInt()),
                    record["fcpx_multicam_name"].toString(), record["fcpx_multicam_uid"].toString());
}

/// Those of the event in this editor's library only: a copy of a library keeps the identifiers of its events, and
/// its clips are no less new for that.
Result<AssetList> assetsOfEvent(const LibraryPtr& library, const QString& libraryUID, const QString& eventUID)
{
    const auto equals = [](const char* key, const QVariant& value) {
        return Predicate::compare(key, Predicate::Operator::Equal, value);
    };
    const Predicate imported = Predicate::allOf({equals("fcpx_library", libraryUID), equals("fcpx_event", eventUID),
                                                 equals("isfcpxlibrary", true), equals("trash", false),
                                                 equals("importtype", int(ImportType::Reference)),
                                                 equals("importstatus", int(ImportStatus::Succeeded))});
    // The order must be a strict one, or an asset could slip between two pages.
    SearchRequest request{.kind = search::QueryText{imported.predicateFormat(), "_id"}, .pageLimit = kSearchPageSize};
    // With 2500 matches the pages bring 1000, 1000 and 500 assets, and the loop ends when the
    // count reaches the total. An empty page also ends it, so a total that is never reached can't
    // keep it going.
    for (AssetList assets;; ++request.pageIndex) {
        const auto page = DXSearchManager::sharedManager().searchAssetWithLibrary(library, request);
        RETURN_IF_FAILED(page);
        assets += page->result;
        if (page->result.isEmpty() || assets.size() >= page->totalCount)
            return assets;
    }
}

/// A name that can't be saved is no reason to stop.
void followName(FCPXNode& node, const QString& name)
{
    if (const Result<> renamed = node.name() == name ? Result<>() : node.rename(name); !renamed)
        logLine("Can't rename %@ : %@", node.name(), renamed.error());
}

/// The asset as the catalog has it now, without its annotations.
Result<AssetPtr> emptiedAsset(const LibraryPtr& library, const QString& assetID)
{
    const DXSearchManager& searches = DXSearchManager::sharedManager();
    const auto asset = searches.searchAssetWithLibrary(library, assetID);
    if (!asset || !*asset)
        return asset ? invalidParameterError() : asset.error();
    const auto stored = searches.searchAnnotationInAsset(*asset, library);
    RETURN_IF_FAILED(stored);
    if (!stored->annotations.isEmpty())
        RETURN_IF_FAILED(AssetAnnotations(*asset).deleteAnnotations(stored->annotations));
    return asset;
}

} // namespace

LibraryImport::LibraryImport(LibraryPtr library, DXFCPXAnalyzer analysis)
    : m_library(std::move(library)), m_analysis(std::move(analysis))
{}

bool LibraryImport::isExistFCPXLibrary() const
{
    return m_library->fcpxLibraryWithID(m_analysis.fcpLibraryItem.libraryUUID) != nullptr;
}

Result<> LibraryImport::checkDuplicatedMedia(const CancelToken& cancel, const Progress& progress)
{
    m_duplicateIDs.clear();
    for (const DXFCPXEventItem& event : m_analysis.fcpEventItems) {
        if (cancel.isCancelled())
            return Error::cancelled();
        if (event.assetClipItems.isEmpty())
            continue;
        const auto assets = assetsOfEvent(m_library, m_analysis.fcpLibraryItem.libraryUUID, event.eventUUID);
        RETURN_IF_FAILED(assets);
        for (const AssetPtr& asset : *assets) {
            // When several assets share a key, the first one found is kept, and it is the one an
            // update will change.
            if (const QStringList key = identityOf(asset->metaDataDictionary()); !m_duplicateIDs.contains(key))
                m_duplicateIDs.insert(key, asset->id());
        }
        // The event holds positions in the full clip list. If its last one is 4, the fifth clip is
        // reported with a count of 5.
        progress(m_analysis.fcpAssetClipItems[event.assetClipItems.last()], event.assetClipItems.last() + 1);
    }
    return {};
}

qsizetype LibraryImport::duplicateCount() const
{
    // Counts clips of the document, not entries of the map: three clips with one known key count
    // as three, and catalog assets that the document lacks count for nothing.
    return std::ranges::count_if(m_analysis.fcpAssetClipItems, [this](const DXFCPXAssetItem& clip) {
        return m_duplicateIDs.contains(identityOf(clip));
    });
}

Result<LibraryImport::Outcome> LibraryImport::importXMLFromFCPX(bool replaceAsset, const CancelToken& cancel,
                                                                const Progress& progress)
{
    const auto node = createFCPXLibrary();
    if (!node) {
        logLine("failed to create fcpx Library");
        return node.error();
    }
    // Events come before multicams, which are looked up in them, and multicams before clips, whose
    // records need the IDs that m_syncClipIDs collects.
    createFCPXEvents(**node);
    createFCPXMulticams(**node);

    Outcome outcome{*node};
    for (const DXFCPXAssetItem& clip : m_analysis.fcpAssetClipItems) {
        if (cancel.isCancelled())
            break;
        const QString duplicateID = m_duplicateIDs.value(identityOf(clip));
        // An empty ID means that the check found no such asset. A known clip without replaceAsset
        // yields plain success, so it is counted as dealt with.
        const Result<> done = duplicateID.isEmpty() ? createAsset(clip, **node, cancel)
                              : replaceAsset        ? updateAsset(clip, duplicateID)
                                                    : Result<>();
        if (!done && done.error().isCancelled())
            break;
        // A failed clip raises both counts: 10 clips with 2 failures end as importCount 10 and
        // failedCount 2. A cancelled one raises neither, and the outcome so far is still returned
        // as a success.
        if (!done) {
            logLine("failed to import asset : %@ - %@", clip.path, done.error());
            ++outcome.failedCount;
        }
        progress(clip, ++outcome.importCount);
    }
    return outcome;
}

Result<FCPXLibraryPtr> LibraryImport::createFCPXLibrary() const
{
    const DXFCPXLibraryItem& item = m_analysis.fcpLibraryItem;
    RETURN_IF_FAILED(
        files::makeFolder(paths::parent(DXCorvixUtil::fcpxLibraryPlistWithPackageFolder(m_library->packageFolder()))));
    if (const FCPXLibraryPtr known = m_library->fcpxLibraryWithID(item.libraryUUID)) {
        if (known->path() != item.libraryPath)
            RETURN_IF_FAILED(known->setPath(item.libraryPath));
        followName(*known, item.libraryName);
        NOTI_FCPXLIBRARY_UPDATED.postLater(known);
        return known;
    }
    const auto added = m_library->fcpxMirror().addFCPXLibraryWithPath(item.libraryPath, item.libraryUUID);
    if (added)
        NOTI_FCPXLIBRARY_ADDED.postLater(*added);
    return added;
}

void LibraryImport::createFCPXEvents(DXFCPXLibrary& node) const
{
    // An event that can't be added doesn't stop the loop; its multicams are then skipped, and new
    // clips of it fail in createAsset, where each is counted.
    for (const DXFCPXEventItem& item : m_analysis.fcpEventItems) {
        if (const FCPXEventPtr known = node.fcpxEventWithID(item.eventUUID)) {
            followName(*known, item.eventName);
            NOTI_FCPXEVENT_UPDATED.postLater(known);
        } else if (const auto added = node.addFCPXEventWithName(item.eventName, item.eventUUID)) {
            NOTI_FCPXEVENT_ADDED.postLater(*added);
        }
    }
}

void LibraryImport::createFCPXMulticams(const DXFCPXLibrary& node)
{
    for (const DXFCPXMulticamItem& item : m_analysis.fcpMulticamItems) {
        const FCPXEventPtr event = node.fcpxEventWithID(item.eventUID);
        if (!event) {
            logLine("create multicam - event not found : %@", item.multicamName);
            continue;
        }
        // A sync clip is looked up by name, as its identifier in the document is fresh. If the
        // document says X2 and the node found is X1, the map leads from X2 to X1.
        const FCPXMulticamPtr known =
            item.multicamType == MulticamType::SyncClip
                ? event->fcpxMulticamWithName(item.multicamName, item.multicamType, item.eventUID)
                : event->fcpxMulticamWithID(item.multicamUUID);
        if (known) {
            // The node keeps its ID, which the assets of earlier imports carry.
            m_syncClipIDs.insert(item.multicamUUID, known->id());
            followName(*known, item.multicamName);
        } else if (const auto added =
                       event->addFCPXMulticamWithName(item.multicamName, item.multicamUUID, item.multicamType);
                   !added) {
            logLine("Can't add multicam %@ : %@", item.multicamName, added.error());
        }
    }
}

QVariantMap LibraryImport::metaDataOf(const DXFCPXAssetItem& clip) const
{
    // The map yields the node's ID for a multicam the catalog already had; for any other, the
    // second argument keeps the document's own ID.
    return {{"name", clip.name},
            {"fcpx_event", clip.eventUID},
            {"fcpx_asset_uid", clip.assetUID},
            {"fcpx_multicam_name", clip.multicamName},
            {"fcpx_multicam_uid", m_syncClipIDs.value(clip.multicamUID, clip.multicamUID)},
            {"fcpx_multicam_angle_uid", clip.multicamAngleUID},
            {"fcpx_multicam_type", static_cast<int>(clip.multicamType)}};
}

Result<> LibraryImport::createAsset(const DXFCPXAssetItem& clip, const DXFCPXLibrary& node, const CancelToken& cancel)
{
    // An angle may use one medium several times, and a multicam may stand in its event more than once.
    if (const AssetPtr earlier = m_importedAssets.value(identityOf(clip)); earlier && clip.isMulticam())
        return createAnnotations(clip, earlier);

    const FCPXEventPtr event = node.fcpxEventWithID(clip.eventUID);
    if (!event) {
        logLine("create asset - event is nil");
        return missingParameterError();
    }
    DXImportAsset item{.path = clip.path, .metaData = metaDataOf(clip)};
    item.metaData["importdisklabel"] = DXFileManager::volumeNameFromPath(clip.path);
    item.metaData["importvolume"] =
        DXCorvixUtil::assetVolumeDescFromVolumeInfo(DXCorvixUtil::assetVolumeInfoFromVolumePath(clip.path));

    Result<AssetPtr> asset = Error::cancelled(); // Only a cancelled item ends without a report.
    // Reports before the end are ignored; the final one replaces the initial cancellation with the
    // asset or its error. The lambda writes to a local variable, so it must not be called after
    // this method returns.
    const auto noteEnd = [&](const ImportProgress& news) {
        if (news.finished)
            asset = news.error ? Result<AssetPtr>(*news.error) : news.asset;
    };
    RETURN_IF_FAILED(FCPXEventImport(event).createAssetsWithImportAssets({{item}, noteEnd, cancel}));
    RETURN_IF_FAILED(asset);
    // Stored before the annotations, so that a later use of the multicam finds the asset even if
    // they fail.
    m_importedAssets.insert(identityOf(clip), *asset);
    return createAnnotations(clip, *asset);
}

Result<> LibraryImport::updateAsset(const DXFCPXAssetItem& clip, const QString& assetID)
{
    // The reference stays valid only while nothing else is inserted into m_importedAssets. If
    // emptying fails, the entry stays null and the next clip with this key tries again.
    AssetPtr& asset = m_importedAssets[identityOf(clip)];
    if (!asset) { // Only once: a second clip of the asset must not wipe what the first has brought.
        const auto emptied = emptiedAsset(m_library, assetID);
        RETURN_IF_FAILED(emptied);
        asset = *emptied;
    }
    // Both steps run even when the first fails, and the first error is the one returned.
    const Result<> updated = AssetOperations(m_library).updateAssets({asset}, metaDataOf(clip));
    const Result<> annotated = createAnnotations(clip, asset);
    return updated ? annotated : updated;
}

Result<> LibraryImport::createAnnotations(const DXFCPXAssetItem& clip, const AssetPtr& asset)
{
    const ClipAnnotations found = ClipAnnotations::of(clip, *asset);
    if (found.annotations.isEmpty())
        return {};
    // A tag error doesn't keep the annotations from being stored. It is returned at the end,
    // unless an annotation error goes ahead of it.
    const Result<> tagged = createTags(asset, found.keywords);
    const Result<> stored = AssetAnnotations(asset).copyAnnotations(
        found.annotations, {static_cast<qint64>(clip.start.seconds()), found.durationValue, true});
    // The out-of-range case is recognised by its localized description alone, so a changed wording
    // on either side would make such clips count as failed.
    if (!stored) {
        logLine("Failed to create annotations: %@", stored.error());
        // A range of a multicam may well outlast one of its angles; that is no failure of the clip.
        if (stored.error().description != LocalizedString("annotation.copy.out.of.range"))
            return stored;
    }
    return tagged;
}

Result<> LibraryImport::createTags(const AssetPtr& asset, const QStringList& keywords)
{
    // Not the file's tags: every asset of the file adds its own there, and another clip of the file may be another
    // asset, such as an angle of a multicam beside the plain clip.
    const QStringList earlier = m_tags.value(asset->id());
    // Starting from {A, B}, the keywords {B, C} give {A, B, C}. Without a new keyword nothing is
    // sent to the catalog.
    QStringList tags = earlier;
    std::ranges::copy_if(keywords, std::back_inserter(tags),
                         [&](const QString& tag) { return !earlier.contains(tag); });
    if (tags == earlier)
        return {};
    // Noted before the update, whose failure doesn't undo it; the next clip with a new keyword
    // sends the whole list again.
    m_tags.insert(asset->id(), tags);
    const Result<> updated = AssetOperations(m_library).updateAssets({asset}, QVariantMap{{"tags", tags}});
    if (!updated)
        logLine("FCPX update tags error:%@", updated.error());
    return updated;
}

} // namespace interchange
