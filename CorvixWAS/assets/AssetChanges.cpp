/*
 * Creates, updates and deletes assets in batches. Each handler settles the right and passes one of
 * three operations to runBatch through run. The operations check the items one by one, collect
 * those that pass, send them to the database together and carry the outcomes back to the items'
 * places in the reply. UnfinishedUploads links the handlers: assets created without the edit right
 * are noted there, which later lets the same user delete them.
 */
#include "CorvixWAS/assets/AssetChanges.h"

#include "CorvixWAS/assets/AssetDocument.h"
#include "CorvixWAS/assets/AssetFiles.h"
#include "CorvixWAS/assets/BatchRequest.h"
#include "CorvixWAS/assets/Documents.h"
#include "CorvixWAS/assets/UnfinishedUploads.h"
#include "CorvixWAS/libraries/DXLibrary.h"
#include "platform/Log.h"
#include "service-links/request/Vocabulary.h"

namespace server::DXAssetManager {
namespace {

/// All that the work on an asset's files reads of its document.
const QStringList kFileFields{kDXAssetMasterPath, kDXAssetThumbnailPath, kDXAssetPreviewPath, kDXAssetCatalogPath,
                              kDXAssetImportType, kDXAssetTags,          kDXAssetColorLabel,  kDXAssetImportFromPath};

// A failed read is reported under the same code as a missing record, but with the database's
// description attached.
Error notFound(const Result<documents::Index>& stored)
{
    return itemError(ErrorCodeNotFoundItems, stored ? QString() : stored.error().description);
}

void createAssets(const Request& request, const mongo::Collection& assets, BatchReply& reply)
{
    const LibraryPackage& package = request.library->package();
    const QVariantList items = request.items();
    // Maps the shorter list of accepted documents back to the request. If item 1 of items 0 to 2
    // is refused, positions holds 0 and 2, and the outcome at 1 belongs to item 2.
    QList<qsizetype> positions;
    QList<QVariantMap> created;
    for (qsizetype i = 0; i < items.size(); ++i) {
        const QVariantMap item = items[i].toMap();
        const Result<QVariantMap> document = asset::createAssetDictionaryFromAssetDictionary(item, package);
        if (!document) {
            reply.fail(i, document.error());
            continue;
        }
        const AssetFiles files(*document, package);
        // The empty map stands for the earlier record, which a new asset does not have.
        if (const Result<> named = files.checkNamedItems({}, request.requestor, assets); !named) {
            reply.fail(i, named.error());
            continue;
        }
        // Asks the request's item, not the document, whether a colour was given: the document's
        // defaults have already put a label of 0 where the client sent none.
        files.mirrorLabelsOnto(files.path(MediaFolder::Master), item.contains(kDXAssetColorLabel)
                                                                    ? AssetFiles::NoColor::ClearsFile
                                                                    : AssetFiles::NoColor::LeavesFile);
        positions.append(i);
        created.append(*document);
    }

    const bool isEditor = mayEdit(request).ok();
    const QList<Result<>> outcomes = documents::insertAll(assets, created);
    for (qsizetype i = 0; i < created.size(); ++i) {
        if (!outcomes[i]) {
            reply.fail(positions[i], itemError(ErrorCodeDatabase, outcomes[i].error().description));
            continue;
        }
        // The ID was made together with the document, so it is known here without asking the
        // database.
        const QString id = created[i].value(kDXAssetID).toString();
        if (!isEditor)
            UnfinishedUploads::sharedInstance().begin(id, request.requestor.userID);
        reply.succeedWithID(positions[i], id);
    }
}

void updateAssets(const Request& request, const mongo::Collection& assets, BatchReply& reply)
{
    const LibraryPackage& package = request.library->package();
    const QVariantList items = request.items();
    const QStringList ids = documents::idsOf(items);
    // What the items name is judged against what the records held before.
    const Result<documents::Index> before = documents::Index::read(assets, ids, kFileFields);
    QList<documents::Change> changes;
    for (qsizetype i = 0; i < items.size(); ++i) {
        const QVariantMap item = items[i].toMap();
        // With no stored record there is nothing to compare against, and the check is passed over.
        // The second read below decides whether the item is reported as not found.
        const std::optional<QVariantMap> stored = before ? before->find(ids[i]) : std::nullopt;
        const Result<> named =
            stored ? AssetFiles(item, package).checkNamedItems(*stored, request.requestor, assets) : Result<>();
        // Looks only at the paths that the item itself carries; fields that it leaves out are not
        // checked again.
        if (ids[i].isEmpty() || !asset::checkPaths(item, package))
            reply.fail(i, corvixError(ErrorCodeInvalidParameter));
        else if (!named)
            reply.fail(i, named.error());
        else
            changes.append({i, ids[i], asset::setupUpdateRequest(item)});
    }

    const QList<Result<>> outcomes = documents::updateAll(assets, changes);
    // Read again because an item may hold only the changed keys, while the work on the file needs
    // the whole record, such as a master path that the client did not send.
    const Result<documents::Index> stored = documents::Index::read(assets, ids, kFileFields);
    for (qsizetype i = 0; i < changes.size(); ++i) {
        const documents::Change& change = changes[i];
        const std::optional<QVariantMap> document = stored ? stored->find(change.id) : std::nullopt;
        if (!outcomes[i]) {
            reply.fail(change.index, corvixError(ErrorCodeDatabase));
        } else if (!document) {
            reply.fail(change.index, notFound(stored));
        } else {
            // The item counts as updated from here on; mirroring the labels onto the file has no
            // part in the outcome.
            reply.succeedWithID(change.index, change.id);
            const AssetFiles files(*document, package);
            files.mirrorLabelsOnto(files.mediaFile(), AssetFiles::NoColor::LeavesFile);
        }
    }
}

Result<> removeFiles(const Request& request, const mongo::Collection& assets, const QVariantMap& document)
{
    const LibraryPackage& package = request.library->package();
    const AssetFiles files(document, package);
    // Without the edit right, only the requestor's own unfinished upload may go, and by a narrower
    // route that ignores the query for the original. For other assets the refusal itself is
    // returned.
    if (const Result<> allowed = mayEdit(request); !allowed) {
        const QString id = document.value(kDXAssetID).toString();
        return UnfinishedUploads::sharedInstance().belongsTo(id, request.requestor.userID)
                   ? files.removeOwnFiles(request.requestor, assets)
                   : allowed;
    }
    RETURN_IF_FAILED(asset::checkPaths(document, package));
    // The original goes first, and a failure returns at once. The package files then stay, and
    // deleteAssets keeps the document too.
    if (request.query.value(kDXDeleteOriginal).toUpper() == "YES")
        RETURN_IF_FAILED(files.removeOriginal(request.requestor));
    return files.removeFromPackage(assets);
}

void deleteAnnotationWithAssetID(const QStringList& assetIDs, const DXLibrary& library)
{
    const Result<mongo::Collection> annotations = library.annotations();
    // An empty list needs no query. A failure further down is only logged, because the assets are
    // already gone by then.
    if (assetIDs.isEmpty() || !annotations)
        return;
    const QVariantList wanted(assetIDs.cbegin(), assetIDs.cend());
    if (const auto removed = annotations->remove({{kDXAnnotationAssetID, QVariantMap{{"$in", wanted}}}}); !removed)
        logLine("%@", removed.error());
}

void deleteAssets(const Request& request, const mongo::Collection& assets, BatchReply& reply)
{
    const QStringList ids = documents::idsOf(request.items());
    Result<documents::Index> stored = documents::Index::read(assets, ids, kFileFields);

    QList<qsizetype> doomed;
    QHash<QString, QVariantMap> doomedDocuments;
    for (qsizetype i = 0; i < ids.size(); ++i) {
        const std::optional<QVariantMap> document = stored ? stored->take(ids[i]) : std::nullopt;
        if (ids[i].isEmpty())
            reply.fail(
                i, itemError(ErrorCodeInvalidParameter, "Invalid a data for delete asset(Not founded a asset ID)."));
        else if (!document)
            reply.fail(i, notFound(stored));
        else if (const Result<> removed = removeFiles(request, assets, *document); !removed)
            reply.fail(i, removed.error());
        else {
            // A document is marked for removal only after its files were removed. If that fails,
            // the record stays and the deletion can be asked for again.
            doomed.append(i);
            // Kept because the paths are still needed for the last clean-up, when the record no
            // longer exists.
            doomedDocuments.insert(ids[i], *document);
        }
    }

    // Only the IDs that come back from here lose their annotations and their upload entry; an
    // asset whose record stays keeps both.
    const QStringList deleted = documents::removeAll(assets, ids, doomed, reply);
    deleteAnnotationWithAssetID(deleted, *request.library);
    for (const QString& id : deleted) {
        UnfinishedUploads::sharedInstance().end(id);
        AssetFiles(doomedDocuments.value(id), request.library->package()).removePicturesMadeMeanwhile(assets);
    }
}

ResponseEnvelope run(const Request& request, const Result<>& right, BatchOperation operation)
{
    return runBatch(request, right, request.library->assets(), BatchReply::Style::Assets, operation);
}

} // namespace

ResponseEnvelope responseForCreateAssetsWithConnection(const Request& request)
{
    return run(request, mayUpload(request), createAssets);
}

ResponseEnvelope responseForUpdateAssetsWithConnection(const Request& request)
{
    return run(request, mayEdit(request), updateAssets);
}

ResponseEnvelope responseForDeleteAssetsWithConnection(const Request& request)
{
    // One unfinished upload of the requestor's own is enough to let the batch start. removeFiles
    // then judges each item again, so with one own upload and one foreign asset, a user without
    // the edit right removes the first and gets a refusal for the second.
    const bool takesUploadBack = std::ranges::any_of(documents::idsOf(request.items()), [&](const QString& id) {
        return UnfinishedUploads::sharedInstance().belongsTo(id, request.requestor.userID);
    });
    return run(request, takesUploadBack ? Result<>() : mayEdit(request), deleteAssets);
}

} // namespace server::DXAssetManager
