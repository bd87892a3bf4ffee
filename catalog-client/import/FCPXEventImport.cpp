/*
 * Imports the items of a batch as references into the library of an event, leaving the work on
 * each item to the shared import pipeline.
 */
#include "catalog-client/import/FCPXEventImport.h"

#include "catalog-client/core/DXLibrary.h"
#include "catalog-client/import/ImportPipeline.h"
#include "catalog-client/import/Relay.h"

namespace client {

Result<> FCPXEventImport::createAssetsWithImportAssets(const ImportBatch& batch) const
{
    const ImportTarget target = ImportTarget::of(m_event);
    // Comes before the dated folder is asked for, so a refused library gets none.
    RETURN_IF_FAILED(target.checkLocalPackage());
    const ImportFolders folders{target.library->packageFolder(), target.library->createAssetFolder()};
    ImportPipeline(target, {.importType = ImportType::Reference}, folders).run(batch);
    return {};
}

void FCPXEventImport::createAssetsWithImportAssets(ImportBatch batch, const QObject* context,
                                                   Completion<> completion) const
{
    // The blocking form runs on another thread, so the handler is wrapped before the batch is
    // copied into the task.
    batch.progressHandler = relayTo(context, std::move(batch.progressHandler));
    dispatch::run(
        context, [*this, batch] { return createAssetsWithImportAssets(batch); }, std::move(completion));
}

} // namespace client
