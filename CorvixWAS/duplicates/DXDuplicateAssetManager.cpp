/*
 * Answers a library's POST requests to create, search and delete duplicates, a batch of items at a
 * time. Creating stores a copy of the origin's document marked as importing and queues a job for
 * it; the file paths and the media come later, when the job is worked on. Searching reads a
 * duplicate's progress from its job while there is one, and its outcome from the document after
 * that. Deleting removes the job and asks for its cancellation, but leaves the document alone.
 */
#include "CorvixWAS/duplicates/DXDuplicateAssetManager.h"

#include "CorvixWAS/access/ReferenceAccess.h"
#include "CorvixWAS/assets/AssetDocument.h"
#include "CorvixWAS/assets/AssetFiles.h"
#include "CorvixWAS/assets/BatchRequest.h"
#include "CorvixWAS/assets/Documents.h"
#include "CorvixWAS/duplicates/DuplicateNames.h"
#include "CorvixWAS/duplicates/jobs/DXDuplicateSqlite.h"
#include "CorvixWAS/libraries/DXLibrary.h"
#include "CorvixWAS/services/ServiceManagers.h"
#include "platform/DateNumber.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/Paths.h"
#include "platform/Texts.h"
#include "platform/Values.h"
#include "service-links/red-clip/DXR3DClip.h"
#include "service-links/request/Vocabulary.h"

namespace server::DXDuplicateAssetManager {
namespace {

constexpr double kComplete = 100;

// The order of the checks decides the error: a malformed ID is reported as such even if the read
// failed, and a failed read is not passed off as a missing item. `stored` serves a whole batch, so
// one failed read gives each well-formed ID in it the database error.
Result<QVariantMap> lookUp(const Result<documents::Index>& stored, const QString& id)
{
    if (!mongo::isObjectId(id))
        return corvixError(ErrorCodeInvalidParameter);
    if (!stored)
        return itemError(ErrorCodeDatabase, stored.error().description);
    if (const std::optional<QVariantMap> document = stored->find(id))
        return *document;
    return corvixError(ErrorCodeNotFoundItems);
}

/// Its paths stay empty until the agent asks for them, because only then can free names be chosen.
Result<QVariantMap> duplicateOf(const QString& originID, const Result<documents::Index>& stored, const Request& request)
{
    const Result<QVariantMap> origin = lookUp(stored, originID);
    RETURN_IF_FAILED(origin);
    const QString source = AssetFiles(*origin, request.library->package()).mediaFile();
    if (!files::exists(source))
        return itemError(ErrorCodeNotFoundFile, LocalizedString("ErrorCodeNotExistFile"));
    if (DXR3DClip::isClipPath(source))
        return itemError(ErrorCodeNotSuporrtedFormat, LocalizedString("ErrorCodeNotSuporrtedFormat"));
    // The copy of a referenced file will be written beside it, outside the package, so the
    // requestor's access has to be settled before a document exists.
    if (asset::isReference(*origin))
        RETURN_IF_FAILED(authority::checkReference(request.requestor, source));

    const QString id = mongo::newObjectId();
    const QString masterPath = asset::relativePath(*origin, MediaFolder::Master);
    // Serves only to derive the display name and reserves nothing; the agent's request chooses the
    // file names afresh. With "clip.mov" in its folder this gives "clip copy.mov", and an asset
    // called "Interview" becomes "Interview copy".
    const QString fileName = availableDuplicateFileNameWithPath(paths::parent(source), paths::fileName(masterPath));
    const qint64 now = datenumber::now();

    // Whatever isn't replaced below is inherited, so a field that describes the origin's own files
    // or state has to be overwritten here.
    QVariantMap duplicate = *origin;
    duplicate.insert({{kDXAssetID, id},
                      {kDXAssetName, availableAssetNameWithMasterFilePath(fileName, itemText(*origin, kDXAssetName))},
                      {kDXAssetImportStatus, static_cast<qint64>(asset::Importing)},
                      {kDXAssetHasPreview, false},
                      {kDXAssetImportDate, now},
                      {kDXAssetUpdateDate, now},
                      {kDXAssetOriginID, originID},
                      {kDXAssetDuplicated, true}});
    for (const QString& key : {kDXAssetMasterPath, kDXAssetPreviewPath, kDXAssetThumbnailPath, kDXAssetImportFromPath})
        duplicate.insert(key, QString(""));
    // Built from the new ID, the catalog path needs no search for a free name and can be set at
    // once.
    if (!asset::relativePath(*origin, MediaFolder::Catalog).isEmpty())
        duplicate.insert(kDXAssetCatalogPath, asset::catalogPathOf(masterPath, id));
    return duplicate;
}

/// A document without its job would stay "in progress" for ever.
Result<> addJob(const QVariantMap& duplicate, const mongo::Collection& assets, const QString& dbName)
{
    const QString id = itemText(duplicate, kDXAssetID);
    Result<> added = DXDuplicateSqlite::sharedInstance().addDuplicateJobWithOriginID(
        itemText(duplicate, kDXAssetOriginID).toLower(), id, dbName);
    if (!added) {
        if (const Result<qint64> removed = assets.remove(mongo::byId(id)); !removed)
            logLine("%@", removed.error());
    }
    return added;
}

// `positions` leads from the duplicates that could be prepared back to their places in the
// request. If the second of three items fails, it holds 0 and 2, and the result of `duplicates[1]`
// is answered at place 2.
void createDuplicates(const Request& request, const mongo::Collection& assets, BatchReply& reply)
{
    const QStringList ids = documents::idsOf(request.items());
    const Result<documents::Index> origins = documents::Index::read(assets, ids);
    QList<qsizetype> positions;
    QList<QVariantMap> duplicates;
    for (qsizetype i = 0; i < ids.size(); ++i) {
        if (const Result<QVariantMap> duplicate = duplicateOf(ids[i], origins, request)) {
            positions.append(i);
            duplicates.append(*duplicate);
        } else {
            reply.fail(i, duplicate.error());
        }
    }

    // Documents go in before their jobs, because the agent's request for paths updates the
    // document and gets empty paths when there is none.
    const QList<Result<>> inserted = documents::insertAll(assets, duplicates);
    for (qsizetype i = 0; i < duplicates.size(); ++i) {
        if (const Result<> queued =
                inserted[i] ? addJob(duplicates[i], assets, request.library->dbName()) : inserted[i])
            reply.succeed(positions[i], duplicates[i]);
        else
            reply.fail(positions[i], itemError(ErrorCodeDatabase, queued.error().description));
    }
    DXDuplicateServiceManager::sharedInstance().startService();
}

QVariantMap statusEntry(const QString& id, qint64 status, double progress, const Error& error = {})
{
    QVariantMap entry{{kDXAssetImportStatus, status},
                      {kDXDuplicateProgress, progress},
                      {kDXDuplicateErrorCode, error.code},
                      {kDXDuplicateErrorMessage, error.description}};
    if (!id.isEmpty())
        entry.insert(kDXAssetID, id);
    return entry;
}

/// For a duplicate that has no job any more.
QVariant finalStatus(const QString& id, const Result<QVariantMap>& document)
{
    // A lookup that fails becomes an entry with a failed status, not a failed item of the batch:
    // the search itself has worked.
    if (!document)
        return statusEntry(id, asset::ImportFailed, 0, document.error());
    const qint64 status = values::toInteger(document->value(kDXAssetImportStatus));
    // No job was found, yet the document has no outcome to tell, so the answer is an empty string.
    // One way to get here is a job table that can't be read, since that looks like a missing job.
    if (status == asset::Importing)
        return QString("");
    QVariantMap entry = statusEntry(id, status, status == asset::Imported ? kComplete : 0);
    entry.insert(kDXDuplicateAssetMeta, *document);
    return entry;
}

void searchDuplicates(const Request& request, const mongo::Collection& assets, BatchReply& reply)
{
    // The jobs are read first: a job goes only after its result is in the document, so none falls in between.
    const QStringList ids = documents::idsOf(request.items());
    QList<qsizetype> positions;
    QStringList ended;
    for (qsizetype i = 0; i < ids.size(); ++i) {
        if (const auto progress = DXDuplicateSqlite::sharedInstance().progressWithDuplicateID(ids[i])) {
            reply.succeed(i,
                          statusEntry(ids[i], asset::Importing, progress->percent, {.description = progress->error}));
        } else {
            positions.append(i);
            ended.append(ids[i]);
        }
    }
    const Result<documents::Index> stored = documents::Index::read(assets, ended);
    for (const qsizetype i : positions)
        reply.succeed(i, finalStatus(ids[i], lookUp(stored, ids[i])));
}

ResponseEnvelope giveUpDuplicates(const Request& request)
{
    if (const Result<> allowed = mayEdit(request); !allowed && !mayUpload(request))
        return BatchReply::refusal(allowed.error());
    const QStringList ids = documents::idsOf(request.items());
    if (ids.isEmpty())
        return BatchReply::refusal(ErrorCodeInvalidParameter);

    // Each failure leaves an empty string without its ID, and an item that has no job leaves
    // nothing. An empty ID, a removed job and an ID without a job thus give an array of one.
    QVariantList failures;
    for (const QString& id : ids) {
        // The row goes first, and whether there was one decides if anything is left to cancel.
        // Without its row the job can't be handed out again.
        const Result<bool> deleted =
            DXDuplicateSqlite::sharedInstance().deleteDuplicateAssetWithID(id, request.library->dbName());
        if (id.isEmpty() || !deleted)
            failures.append(QString(""));
        else if (*deleted)
            DXDuplicateServiceManager::sharedInstance().cancelJobWithID(id);
    }
    return ResponseEnvelope().addResultArray(failures).addCorvixError(ErrorCodeSuccess);
}

Response run(const Request& request, const Result<>& right, BatchOperation operation)
{
    return DXHTTPDataResponse(
        runBatch(request, right, request.library->assets(), BatchReply::Style::Duplicates, operation));
}

} // namespace

// A bare POST counts as a create, since a missing first resource falls back to that.
Response responseWithConnection(const Request& request)
{
    if (!request.isPost())
        return noResponse();
    const QString operation = request.resources.value(0, kDXCorvixResourceCreate);
    if (operation == kDXCorvixResourceCreate)
        return run(request, mayUpload(request), createDuplicates);
    if (operation == kDXCorvixResourceSearch)
        return run(request, {}, searchDuplicates);
    if (operation == kDXCorvixResourceDelete)
        return DXHTTPDataResponse(giveUpDuplicates(request));
    return noResponse();
}

} // namespace server::DXDuplicateAssetManager
