/*
 * Points an asset's master link at another file and then brings its record into line. The batch
 * form does this asset by asset and reports each outcome; the single form serves a file that has
 * moved, and rewrites more of the record. Both go through the same checks and replace the link
 * before they touch the record, so a refused link leaves the record as it was. A record update
 * that fails afterwards does not bring the old link back.
 */
#include "catalog-client/import/AssetRelink.h"

#include "catalog-client/AssetMedia.h"
#include "catalog-client/core/AssetOperations.h"
#include "catalog-client/core/DXAsset.h"
#include "catalog-client/core/DXCorvixUtil.h"
#include "catalog-client/core/DXLibrary.h"
#include "catalog-client/core/DXLiveFolder.h"
#include "catalog-client/core/DXSearchManager.h"
#include "catalog-client/import/ImportRecord.h"
#include "catalog-client/import/Relay.h"
#include "platform/DateNumber.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/Paths.h"
#include "service-links/request/DXBookmarkUtil.h"
#include "service-links/request/ErrorCodes.h"
#include "service-links/request/Vocabulary.h"

namespace client {
namespace {

constexpr double kDonePercent = 100;
constexpr int kMostLinksInARow = 40;

Error fileNotFoundError()
{
    return clientError(ClientError::FileNotFound, "error.not.found.file");
}

/// Whether `path` is that very entry of its folder, or a chain of links that passes it.
bool leadsThrough(QString path, const QString& entry)
{
    // The cap ends a chain of links that runs in a circle; 40 steps without a match count as not
    // leading through the entry.
    for (int hop = 0; hop < kMostLinksInARow && !path.isEmpty(); ++hop) {
        // Names are compared as text and only the folders as files, so the entry itself is
        // matched, even when its folder is reached by another path.
        if (paths::fileName(path) == paths::fileName(entry) &&
            files::isSameFile(paths::parent(path), paths::parent(entry)))
            return true;
        path = DXBookmarkUtil::resolvingAliasFileWithPath(path);
    }
    return false;
}

/// Replaces the master's link in one step. A master that holds media itself may be the only copy, and stays.
Result<> linkMaster(const DXLibrary& library, const DXAsset& asset, const QString& file)
{
    if (library.isNetwork())
        return noNetworkAuthorityError();
    if (!files::exists(file))
        return fileNotFoundError();
    const QString master = paths::join(library.packageFolder(), asset.masterPath());
    // A relative target would be resolved from the link's own folder, and a master path outside
    // the package's master folder must not be replaced.
    if (!file.startsWith(u'/') ||
        !paths::isBelow(master, DXCorvixUtil::assetMasterFolderWithPackageFolder(library.packageFolder())))
        return invalidParameterError();
    // Such a link would end up pointing at itself: if /b/y leads to the master, a master that
    // links to /b/y closes a circle, and the way to the media is lost.
    if (leadsThrough(file, master))
        return clientError(ClientError::InvalidParameter, "relink.error.own.master");
    if (files::isOccupied(master) && !files::isLink(master))
        return clientError(ClientError::InvalidParameter, "relink.error.stored.master");
    return files::makeLink(master, file);
}

Result<> relinkAsset(const LibraryPtr& library, const AssetPtr& asset, const QString& file)
{
    RETURN_IF_FAILED(linkMaster(*library, *asset, file));
    if (!asset->tags().isEmpty())
        asset->updateTags(asset->tags());
    if (asset->colorType() > ColorLabel::None)
        asset->updateColorLabel(asset->colorType());
    RETURN_IF_FAILED(AssetOperations(library).updateAssets({asset}, QVariantMap{{kDXAssetImportFromPath, file}}));
    // The object in memory takes the new path only once the library has accepted it.
    asset->setImportFromPath(file);
    return {};
}

QVariantMap changesAfterMove(const DXLibrary& library, const DXAsset& asset, const MovedFile& file)
{
    const LiveFolderPtr folder = library.liveFolderWithID(file.subFolderID);
    const auto attributes = files::attributes(file.filePath);
    // Stays empty when the folder is unknown or has no parent, so a file directly in the top live
    // folder names no subfolder.
    QVariantMap changes{
        {"livesubfolder", folder && folder->parent() ? file.subFolderID : QString("")},
        {kDXAssetName, paths::stem(file.filePath)},
        {kDXAssetImportFromPath, file.filePath},
        {kDXAssetFileSize, file.fileSize},
        {kDXAssetModifyDate, DXCorvixUtil::dateNumberFromDate(attributes ? attributes->modified : asset.modifyDate())},
        {kDXAssetUpdateDate, datenumber::now()}};
    if (file.updateMediaInfo) {
        // Media that yields no facts leaves the earlier ones in the record.
        if (const QVariantMap info = mediaInfoWithPath(file.filePath, asset.type()); !info.isEmpty())
            changes.insert(kDXAssetMediaInfo, info);
    }
    return changes;
}

} // namespace

void AssetRelink::relinkAssets(const RelinkBatch& batch) const
{
    for (qsizetype index = 0; index < batch.assets.size() && !batch.cancel.isCancelled(); ++index) {
        const AssetPtr& asset = batch.assets[index];
        const auto report = [&](double percent, const std::optional<Error>& error = {}) {
            if (batch.progressBlock)
                batch.progressBlock({asset, index, percent, error});
        };
        report(0);
        // A failure also reports 0 percent, so only the error tells it from the announcement.
        if (const Result<> relinked = relinkAsset(m_library, asset, batch.sourceFilePath))
            report(kDonePercent);
        else
            report(0, relinked.error());
    }
}

void AssetRelink::relinkAssets(RelinkBatch batch, const QObject* context, std::function<void()> completion) const
{
    batch.progressBlock = relayTo(context, std::move(batch.progressBlock));
    // The handle and the batch are copied into the task, so the caller may let go of both at once.
    dispatch::run(
        context, [*this, batch] { relinkAssets(batch); }, std::move(completion));
}

Result<> AssetRelink::relinkAssetWithID(const QString& assetID, const MovedFile& file) const
{
    if (file.filePath.isEmpty()) {
        logLine("relinkAssetWithID param is nil");
        return missingParameterError();
    }
    const auto found = DXSearchManager::sharedManager().searchAssetWithLibrary(m_library, assetID);
    if (!found || !*found) {
        logLine("asset is nil");
        return found ? corvixError(ErrorCodeNotFoundItems) : found.error();
    }
    const AssetPtr& asset = *found;
    // A system error while linking is reported as a missing file; other errors pass unchanged.
    if (const Result<> linked = linkMaster(*m_library, *asset, file.filePath); !linked)
        return linked.error().domain == kPosixErrorDomain ? fileNotFoundError() : linked.error();

    const Result<> updated =
        AssetOperations(m_library).updateAssets({asset}, changesAfterMove(*m_library, *asset, file));
    // A still's pictures are drawn from the new file even when the record update failed, as the
    // link already leads there; the result returned is the update's.
    if (asset->type() == AssetType::Image)
        importrecord::extractPictures(*m_library, *asset, file.filePath);
    return updated;
}

} // namespace client
