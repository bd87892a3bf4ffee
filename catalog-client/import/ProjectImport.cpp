/*
 * Brings files into a project or group, either into a local package or through the server of a
 * network library. Each way builds an `ImportTarget`, checks what must be there, settles the
 * folders and hands the work to `ImportPipeline`. A local import takes its folders from the
 * library or the caller, while an upload asks the server for them first. The overloads with a
 * `context` run the blocking ones through `dispatch::run`.
 */
#include "catalog-client/import/ProjectImport.h"

#include "catalog-client/core/DXCorvixUtil.h"
#include "catalog-client/core/DXLibrary.h"
#include "catalog-client/core/DXProject.h"
#include "catalog-client/core/DXSearchManager.h"
#include "catalog-client/import/ImportPipeline.h"
#include "catalog-client/import/Relay.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/Paths.h"
#include "platform/Values.h"
#include "service-links/request/ErrorCodes.h"
#include "service-links/request/Vocabulary.h"

namespace client {
namespace {

Error needsUpdateError()
{
    return clientError(ClientError::NeedsUpdate, "version.need.update");
}

// Passes when the options store nothing to a folder; otherwise `targetDir` must already exist.
Result<> checkStoreToFolder(const ImportOptions& options)
{
    return !options.storesToFolder() || files::isFolder(options.targetDir) ? Result<>() : missingTargetError();
}

/// Has the server make the dated folders of one upload.
Result<ImportFolders> requestUploadFolders(const DXLibrary& library)
{
    // One request serves the whole batch, so its files share the same dated folders.
    const auto reply = library.get("assets/upload");
    RETURN_IF_FAILED(reply);
    const QString dated = reply->value(kDXResponseKeyPath).toString();
    // The dated path is joined to the package below, so one that is empty or contains ".." is
    // refused: it could lead outside the folders meant for it.
    if (!reply->contains(kDXResponseKeyURL) || dated.isEmpty() || paths::hasDotDot(dated))
        return clientError(ClientError::InvalidResponse, "response.error.invalid");

    // References need no mount: nothing is written into the package from here.
    const QString package = library.mountPath().isEmpty() ? library.packageFolder() : library.mountPath();
    // The same dated part goes under the three roots, which keeps master, thumbnail and preview of
    // one upload in matching folders.
    return ImportFolders{
        package, DXAssetFolder{.masterFolder = paths::join(package, DXCorvixUtil::relativeMasterPath, dated),
                               .thumbnailFolder = paths::join(package, DXCorvixUtil::relativeThumbnailPath, dated),
                               .previewFolder = paths::join(package, DXCorvixUtil::relativePreviewPath, dated)}};
}

} // namespace

Result<> ProjectImport::createAssetsWithImportAssets(const ImportBatch& batch, const ImportOptions& options) const
{
    const ImportTarget target = ImportTarget::of(m_node);
    // Must come before `target.library` is dereferenced below.
    RETURN_IF_FAILED(target.checkLocalPackage());
    RETURN_IF_FAILED(checkStoreToFolder(options));
    ImportPipeline(target, options, {target.library->packageFolder(), target.library->createAssetFolder()}).run(batch);
    // Success means that the batch was run; how each file fared is told to
    // `batch.progressHandler`.
    return {};
}

void ProjectImport::createAssetsWithImportAssets(ImportBatch batch, ImportOptions options, const QObject* context,
                                                 Completion<> completion) const
{
    // The handler is wrapped before the lambda copies the batch, so the copy that the task works
    // on reports through the relay.
    batch.progressHandler = relayTo(context, std::move(batch.progressHandler));
    dispatch::run(
        context, [*this, batch, options] { return createAssetsWithImportAssets(batch, options); },
        std::move(completion));
}

Result<AssetPtr> ProjectImport::importAssetWithSourcePath(const QString& path, const DXAssetFolder& assetFolder,
                                                          const QVariantMap& metaDict,
                                                          const ImportOptions& options) const
{
    const ImportTarget target = ImportTarget::of(m_node);
    RETURN_IF_FAILED(target.checkLocalPackage());
    // A run that was cut off after the record was stored asks again. A second record of the same master would take
    // the master with it when either is deleted, so the first one is the answer. That run may have ended before the
    // engine queued the record's jobs, which are queued now where they are missing. The answer waits for the queue,
    // so that one who forgets the file once it is imported, as a watch folder does, never loses its jobs.
    constexpr auto kQueued = ImportPipeline::Queueing::Queued;
    // There are three outcomes: an error, a null asset when no record exists, and the record
    // found.
    const Result<AssetPtr> recorded = recordOfMaster(target.library, path);
    if (recorded && *recorded)
        ImportPipeline::queueJobs(target, **recorded, kQueued);
    // A failed search ends the import too. Going on without knowing whether a record exists could
    // create the second one.
    if (!recorded || *recorded)
        return recorded;
    // `assetFolder` is the caller's, where the batch import lets the library make the folders.
    return ImportPipeline(target, options, {target.library->packageFolder(), assetFolder})
        .adopt({.path = path, .metaData = metaDict}, nullptr, kQueued);
}

// Success with a null asset means that the file has no record yet, which callers must tell from a
// failed search.
Result<AssetPtr> ProjectImport::recordOfMaster(const LibraryPtr& library, const QString& path)
{
    const QString package = library->packageFolder();
    // Only a file below the package's master folder is looked up, so files elsewhere cost no
    // search.
    if (!paths::isBelow(path, DXCorvixUtil::assetMasterFolderWithPackageFolder(package)))
        return AssetPtr();
    // The search uses the path relative to the package, with a leading slash: for the package
    // "/v/Lib", the file "/v/Lib/x/a.mov" is sought as "/x/a.mov".
    const QString stored = "/" + QDir(package).relativeFilePath(path);
    // One hit is enough, so a single result is asked for from the start of the list.
    const Result<DXSearchResponse> found = DXSearchManager::sharedManager().searchAssetWithLibrary(
        library, {{"masterpath", stored}}, SearchOperator::And, 0, 1);
    RETURN_IF_FAILED(found);
    return found->result.isEmpty() ? AssetPtr() : found->result.first();
}

void ProjectImport::importAssetWithSourcePath(const QString& path, const DXAssetFolder& assetFolder,
                                              const QVariantMap& metaDict, const ImportOptions& options,
                                              const QObject* context, Completion<AssetPtr> completion) const
{
    dispatch::run(
        context, [=, *this] { return importAssetWithSourcePath(path, assetFolder, metaDict, options); },
        std::move(completion));
}

Result<> ProjectImport::uploadAssetsWithImportAssets(const ImportBatch& batch, const ImportOptions& options) const
{
    const ImportTarget target = ImportTarget::of(m_node);
    // `checkLocalPackage` would refuse a network library, so only the null test is made here.
    if (!target.library)
        return missingParameterError();
    // A reference writes nothing into the package and so needs no mount, but it does need a server
    // that answers the version request. Other imports copy files and need the library's mounted
    // folder.
    if (options.importType == ImportType::Reference) {
        RETURN_IF_FAILED(checkStoreToFolder(options));
        if (!checkServerVersion())
            return needsUpdateError();
    } else if (!files::isFolder(target.library->mountPath())) {
        return missingTargetError();
    }
    // Asked for only after the checks above, so that an import that can't start has no folders
    // made on the server.
    const Result<ImportFolders> folders = requestUploadFolders(*target.library);
    RETURN_IF_FAILED(folders);
    ImportPipeline(target, options, *folders).run(batch);
    return {};
}

void ProjectImport::uploadAssetsWithImportAssets(ImportBatch batch, ImportOptions options, const QObject* context,
                                                 Completion<> completion) const
{
    batch.progressHandler = relayTo(context, std::move(batch.progressHandler));
    dispatch::run(
        context, [*this, batch, options] { return uploadAssetsWithImportAssets(batch, options); },
        std::move(completion));
}

// Returns the paths that the server can't reach, so an empty list means that it reported none. An
// error means that the question itself was not answered.
Result<QStringList> ProjectImport::accessibilityForReferenceFilePaths(const QStringList& paths) const
{
    const LibraryPtr library = m_node->library();
    if (!library)
        return missingParameterError();
    QVariantList items;
    for (const QString& path : paths)
        items.append(QVariantMap{{kDXResponseKeyPath, path}});

    const auto reply = library->postItems("assets/access", items);
    if (!reply) {
        // The server refused the request for lack of permission on a path, without saying which,
        // so the whole list counts as unreachable.
        if (isCorvixError(reply.error(), ErrorCodeNoPermissionPath))
            return paths;
        // An invalid response is reported as a server that needs an update; other errors pass
        // through unchanged.
        return isCorvixError(reply.error(), ErrorCodeInvalidResponse) ? needsUpdateError() : reply.error();
    }
    QStringList unreachable;
    for (const QVariant& failure : reply->value(kDXResponseKeyFailures).toList()) {
        // Failures without a text path are skipped, as they can't be matched to a file that was
        // asked about.
        if (const QVariant path = failure.toMap().value(kDXResponseKeyPath); values::isText(path))
            unreachable.append(path.toString());
    }
    return unreachable;
}

void ProjectImport::accessibilityForReferenceFilePaths(const QStringList& paths, const QObject* context,
                                                       Completion<QStringList> completion) const
{
    dispatch::run(
        context, [*this, paths] { return accessibilityForReferenceFilePaths(paths); }, std::move(completion));
}

// True when the server answers the version request at all. The version it gives is logged, not
// compared, and a library that is gone counts as false.
bool ProjectImport::checkServerVersion() const
{
    const LibraryPtr library = m_node->library();
    if (!library)
        return false;
    const auto reply = DXCorvixUtil::syncRequestURL(library->connection(), "/corvix/version");
    logLine("response:%@, error:%@", reply.valueOr({}).value(kDXVersionInfo),
            reply ? QString() : reply.error().description);
    return reply.ok();
}

} // namespace client
