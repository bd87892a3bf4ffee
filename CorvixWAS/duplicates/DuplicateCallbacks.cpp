/*
 * Does the server's part of a duplicate job while an agent copies the media. The agent first asks
 * for paths: free names are chosen, stored in the duplicate's document and returned with the file
 * to copy. Pictures can be made only after that, because their paths are read back from the
 * document. The final report stores the outcome and removes the job. No state is kept here between
 * calls: each finds its library again by database name, and what they share lies in the document
 * and the job table.
 */
#include "CorvixWAS/duplicates/DuplicateCallbacks.h"

#include "CorvixWAS/assets/AssetDocument.h"
#include "CorvixWAS/assets/AssetFiles.h"
#include "CorvixWAS/assets/BatchReply.h"
#include "CorvixWAS/assets/Pictures.h"
#include "CorvixWAS/duplicates/DuplicateNames.h"
#include "CorvixWAS/duplicates/jobs/DXDuplicateSqlite.h"
#include "CorvixWAS/libraries/DXLibraryManager.h"
#include "platform/Log.h"
#include "platform/Paths.h"
#include "platform/Values.h"
#include "service-links/file-types/FileTypes.h"
#include "service-links/request/Vocabulary.h"
#include "service-links/thumbnails/Thumbnails.h"
#include "workflow/DXJobRulesKit.h"
#include "workflow/DXSqlite.h"

namespace server::DXDuplicateAssetManager {
namespace {

using DXCorvixDuplicateClient::PathInfo;

/// A job's origin with the library that holds it.
struct Origin {
    LibraryPtr library;
    mongo::Collection assets;
    std::optional<QVariantMap> document;
};

Result<mongo::Collection> assetsOf(const LibraryPtr& library)
{
    Result<mongo::Collection> assets = library->assets();
    if (!assets)
        logLine("mongoConnection is nil:%@", library->dbName());
    return assets;
}

// An origin that no longer exists is not an error here but a result with an empty `document`.
// Callers need the difference: an error leaves the job open for another try, while a missing
// origin ends it.
Result<Origin> readOrigin(const QString& originID, const QString& dbName)
{
    const LibraryPtr library = DXLibraryManager::sharedInstance().libraryForDBName(dbName);
    if (!library) {
        logLine("requestAssetInfoWithAssetID library no match:%@", dbName);
        return corvixError(ErrorCodeNotFoundDatabase);
    }
    const Result<mongo::Collection> assets = assetsOf(library);
    RETURN_IF_FAILED(assets);
    const Result<std::optional<QVariantMap>> document = assets->findOne(mongo::byId(originID));
    if (!document) {
        logLine("findOneWithRequest error:%@", document.error());
        return document.error();
    }
    if (!*document)
        logLine("findOneWithRequest document is nil");
    return Origin{library, *assets, *document};
}

/// A free package-relative path for the duplicate's file, beside the origin's own where that has one.
QString freePath(const Origin& origin, const QString& duplicateID, MediaFolder kind, const QString& wanted)
{
    const LibraryPackage& package = origin.library->package();
    const QString originPath = asset::relativePath(*origin.document, kind);
    // The origin's path gives only the folder, and only if the package yields a media path for it;
    // the file name comes from `wanted` in either case. An origin at "x/clip.mov" and a wanted
    // "y/clip copy.mov" start the search at "x/clip copy.mov".
    const QString folder = paths::parent(package.mediaPath(kind, originPath) ? originPath : wanted);

    // A duplicate that failed has a master path but no file. Sharing it would let its deletion take our copy along.
    const auto isClaimed = [&](const QString& name) {
        // This document exists only for the question whether an asset other than this duplicate
        // names the same master path. It is asked only for names that are free on disk. If the
        // query fails, the name counts as unclaimed and the disk alone decides.
        const QVariantMap claim{{kDXAssetID, duplicateID}, {kDXAssetMasterPath, paths::join(folder, name)}};
        return kind == MediaFolder::Master &&
               AssetFiles(claim, package).isSharedWithAnother(kind, origin.assets).valueOr(false);
    };
    // The disk is searched below the package folder, but the result stays relative to it, as
    // documents hold their paths.
    return paths::join(folder, availableDuplicateFileNameWithPath(paths::join(package.folder(), folder),
                                                                  paths::fileName(wanted), isClaimed));
}

QVariantMap choosePaths(const Origin& origin, const QString& duplicateID)
{
    const auto choose = [&](MediaFolder kind, const QString& wanted) {
        return freePath(origin, duplicateID, kind, wanted);
    };
    // The master comes first because the names of the pictures are derived from it. If it had to
    // become "clip copy 2.mov", they start from that name too, though each is then made free in
    // its own folder.
    const QString master = choose(MediaFolder::Master, asset::relativePath(*origin.document, MediaFolder::Master));

    // Of media that can't be read, any picture would be a decoder's guess, and a preview job would fail: the copy
    // names none, as its origin does. RED clips, whose previews REDline makes, are never duplicated.
    const bool isUnreadable = values::toBool(origin.document->value(kDXAssetMediaUnreadable));
    // Stays empty for media that is neither video nor image.
    QString preview("");
    const auto type = static_cast<MediaType>(values::toInteger(origin.document->value(kDXAssetType)));
    if (type == MediaType::Video && !isUnreadable)
        preview = choose(MediaFolder::Preview, asset::videoPreviewPathOf(master));
    else if (type == MediaType::Image && !isUnreadable &&
             thumbnails::needsPreview(origin.document->value(kDXAssetMediaInfo).toMap(),
                                      asset::isReference(*origin.document))) // the duplicate makes one only then
        preview = choose(MediaFolder::Preview, asset::imagePreviewPathOf(master));

    return {{kDXAssetMasterPath, master},
            {kDXAssetPreviewPath, preview},
            {kDXAssetThumbnailPath,
             isUnreadable ? QString("") : choose(MediaFolder::Thumbnail, asset::thumbnailPathOf(master))}};
}

/// The copy of a referenced file goes beside it, not into the package.
QString freePathBeside(const QString& source)
{
    // Only files present in the folder count here, as no `isClaimed` is given. The source holds
    // its own name, so "clip.mov" gives "clip copy.mov" at the earliest.
    const QString folder = paths::parent(source);
    return paths::join(folder, availableDuplicateFileNameWithPath(folder, paths::fileName(source)));
}

} // namespace

Result<PathInfo> requestPathInfoWithOriginID(const QString& originID, const QString& duplicateID, const QString& dbName)
{
    const Result<Origin> origin = readOrigin(originID, dbName);
    RETURN_IF_FAILED(origin);
    if (!origin->document)
        return PathInfo();
    const QVariantMap& document = *origin->document;
    const LibraryPackage& package = origin->library->package();
    const QString source = AssetFiles(document, package).mediaFile();
    if (source.isEmpty())
        return PathInfo();

    QVariantMap duplicate = choosePaths(*origin, duplicateID);
    if (!asset::checkPaths(duplicate, package))
        return PathInfo();
    // Stored before the agent gets its answer. From then on the master path counts as claimed when
    // another duplicate looks for a name, even while no file is there yet.
    const Result<qint64> matched =
        origin->assets.updateOne(mongo::byId(duplicateID), asset::setupUpdateRequest(duplicate));
    // No match means that the duplicate's document is gone, so there is nothing left to copy for.
    // A failed update is treated alike.
    if (matched.valueOr(0) == 0)
        return PathInfo();

    // For a referenced origin the target lies outside the package and differs from the master path
    // just stored; otherwise it is that path within the package.
    const QString target = asset::isReference(document) ? freePathBeside(source)
                                                        : AssetFiles(duplicate, package).path(MediaFolder::Master);
    // Added after the update, so these fields reach the agent but are not written to the document.
    duplicate.insert({{kDXAssetID, duplicateID},
                      {kDXAssetImportType, values::toInteger(document.value(kDXAssetImportType))},
                      {kDXAssetType, values::toInteger(document.value(kDXAssetType))},
                      {kDXResponseKeyPackageFolder, package.folder()}});
    if (document.contains(kDXAssetMediaInfo))
        duplicate.insert(kDXAssetMediaInfo, document.value(kDXAssetMediaInfo));
    return PathInfo(source, target, duplicate);
}

Result<> reportResultWithJobID(const QString& jobID, const QString& assetID, const QString& dbName,
                               const QString& importFromPath, bool success)
{
    const LibraryPtr library = DXLibraryManager::sharedInstance().libraryForDBName(dbName);
    if (!library) {
        logLine("reportResultWithID library no match:%@", dbName);
        return corvixError(ErrorCodeNotFoundDatabase);
    }
    const Result<mongo::Collection> assets = assetsOf(library);
    RETURN_IF_FAILED(assets);

    QVariantMap result{{kDXAssetImportStatus, static_cast<qint64>(success ? asset::Imported : asset::ImportFailed)}};
    if (!importFromPath.isEmpty())
        result.insert(kDXAssetImportFromPath, importFromPath);
    // The outcome has to be stored before the job goes, because a search takes a missing job as
    // the sign to read the document. If the update fails, the job stays and the report can be
    // repeated. An update that matches nothing is no failure: the job of a deleted duplicate still
    // has to be removed.
    if (const auto updated = assets->updateOne(mongo::byId(assetID), asset::setupUpdateRequest(result)); !updated) {
        logLine("updateWithRequest failed:%@", updated.error());
        return updated.error();
    }
    return DXDuplicateSqlite::sharedInstance().deleteJobWithID(jobID);
}

void addLowresTranscodingWithID(const QString& originID, const QVariantMap& duplicate, const QString& dbName)
{
    const Result<Origin> origin = readOrigin(originID, dbName);
    if (!origin || !origin->document)
        return;
    // The workflow table is asked only if the origin has no finished preview. If it can't be read,
    // that counts as no preview job and none is queued for the duplicate.
    if (origin->document->value(kDXAssetHasPreview).toBool() ||
        DXSqlite::sharedInstance().searchWorkflowWithAssetID(originID, kPreviewWorkflowID, dbName).valueOr(false))
        DXJobRulesKit::sharedKit().addLowresTranscodingJobWithAsset(duplicate, origin->library->packageFolder(),
                                                                    dbName);
}

void extractPicturesWithID(const QString& duplicateID, const QString& dbName, const QString& sourcePath)
{
    const LibraryPtr library = DXLibraryManager::sharedInstance().libraryForDBName(dbName);
    if (!library) {
        logLine("extractPicturesWithID library no match:%@", dbName);
        return;
    }
    const Result<mongo::Collection> assets = assetsOf(library);
    if (!assets)
        return;
    const std::optional<QVariantMap> document = assets->findOne(mongo::byId(duplicateID)).valueOr(std::nullopt);
    if (!document) {
        logLine("extractPicturesWithID document is nil:%@", duplicateID);
        return;
    }
    const AssetFiles duplicate(*document, library->package());
    // A duplicate that was deleted while its pictures were being made takes them along.
    const pictures::Wanted isStored = [duplicateID, assets = *assets] {
        // A count that fails is taken as 1, so a database error doesn't pass for a deleted
        // duplicate and cost it its pictures.
        return assets.count(mongo::byId(duplicateID)).valueOr(1) > 0;
    };
    using Extract = void (*)(const QString&, const QString&, std::function<void()>, pictures::Wanted);
    // Both callbacks handed to `extract` hold copies of what they use, so they stay valid even if
    // they are called after this method has returned. `make` itself refers to locals and must not
    // outlive it.
    const auto make = [&](Extract extract, MediaFolder kind, const QString& key) {
        const QString named = asset::relativePath(*document, kind);
        const QString file = duplicate.path(kind);
        // An empty name means that no such picture was chosen for the duplicate, which is no
        // failure, so nothing is logged or forgotten.
        if (named.isEmpty() || file.isEmpty())
            return;
        extract(
            sourcePath, file,
            [=, assets = *assets] {
                logLine("Failed to create %@ image file for %@.", key, sourcePath);
                pictures::forgetUnmade(assets, duplicateID, key, named, file);
            },
            isStored);
    };
    make(pictures::extractThumbnail, MediaFolder::Thumbnail, kDXAssetThumbnailPath);
    // A movie's preview is made by its preview job.
    if (static_cast<MediaType>(values::toInteger(document->value(kDXAssetType))) == MediaType::Image)
        make(pictures::extractPreview, MediaFolder::Preview, kDXAssetPreviewPath);
}

} // namespace server::DXDuplicateAssetManager
