/*
 * Catalogs files of a live folder as references, then stores the annotations that their sidecars
 * gave. One file goes through `ImportPipeline::adopt`, several through `ImportPipeline::run`, and
 * both ways share the same target, item and pipeline setup. Annotations need the ID of a stored
 * asset, so they are created only after the import of their file has succeeded. A failure to store
 * them is logged and leaves the import's result as it is.
 */
#include "catalog-client/import/LiveFolderImport.h"

#include "catalog-client/core/AssetAnnotations.h"
#include "catalog-client/core/DXAsset.h"
#include "catalog-client/core/DXLibrary.h"
#include "catalog-client/core/DXLiveFolder.h"
#include "catalog-client/import/ImportPipeline.h"
#include "platform/Log.h"
#include "platform/Values.h"

namespace client {
namespace {

/// Null when the sidecar's entry lacks something.
AnnotationPtr annotationWithAsset(const DXAsset& asset, const QVariantMap& entry)
{
    // Entries come from outside the program, so each required key is tested before conversion: a
    // missing "duration" would otherwise pass for a number.
    for (const char* key : {"startframe", "duration", "starttimecode", "endtimecode", "durationtimecode", "comment"}) {
        if (values::isNull(entry.value(key)))
            return nullptr;
    }
    const auto text = [&](const char* key) { return entry.value(key, QString("")).toString(); };
    const qint64 duration = values::toInteger(entry.value("duration"));
    // Stands in only where the entry gives no "markertype": a duration of 1 frame gives a Marker,
    // one of 24 a KeywordRange.
    const MarkerType byLength = duration == 1 ? MarkerType::Marker : MarkerType::KeywordRange;
    return DXAnnotation::annotationWithAssetID(
        asset.id(), values::toInteger(entry.value("startframe")), duration, text("starttimecode"), text("endtimecode"),
        text("durationtimecode"), text("comment"),
        static_cast<ColorLabel>(values::toInteger(entry.value("colorlabel"))),
        static_cast<MarkerType>(values::toInteger(entry.value("markertype"), static_cast<qint64>(byLength))),
        text("note"));
}

// Entries that lack something are dropped one by one, so the complete ones of the same file are
// still stored, in a single call.
void createAnnotations(const AssetPtr& asset, const QList<QVariantMap>& entries)
{
    AnnotationList annotations;
    for (const QVariantMap& entry : entries) {
        if (const AnnotationPtr annotation = annotationWithAsset(*asset, entry))
            annotations.append(annotation);
    }
    if (annotations.isEmpty())
        return;
    if (const Result<> created = AssetAnnotations(asset).createAnnotations(annotations); !created)
        logLine("live folder create annotations error : %@", created.error());
}

// The role is written into the item's own copy of `metaData`, so the caller's map stays unchanged.
// It replaces an audio role that the sidecar gave at the same path.
DXImportAsset itemOf(const DXLiveFolder& folder, const QString& path, const QVariantMap& metaData)
{
    DXImportAsset item{.path = path, .metaData = metaData};
    if (const QString role = folder.audioRoles(); folder.useFCPXAudioRoles() && !role.isEmpty())
        values::setAtPath(item.metaData, u"fcpx.com_apple_role.audiorole", role);
    return item;
}

// Dereferences `target.library`, so call it only once `checkLocalPackage` has succeeded.
ImportPipeline pipelineFor(const ImportTarget& target)
{
    const ImportFolders folders{target.library->packageFolder(), target.library->createAssetLiveFolder()};
    return ImportPipeline(target, {.importType = ImportType::Reference}, folders);
}

} // namespace

Result<AssetPtr> LiveFolderImport::importWithPath(const QString& path, const QVariantMap& metaData,
                                                  const QList<QVariantMap>& annotations, MediaAhead* ahead) const
{
    const ImportTarget target = ImportTarget::of(m_folder);
    RETURN_IF_FAILED(target.checkLocalPackage());
    const Result<AssetPtr> asset = pipelineFor(target).adopt(itemOf(*m_folder, path, metaData), ahead);
    if (asset)
        createAnnotations(*asset, annotations);
    return asset;
}

void LiveFolderImport::importWithPaths(const QList<LiveFile>& files, MediaAhead* ahead, const CancelToken& cancel,
                                       const std::function<void(qsizetype, const Result<AssetPtr>&)>& ended,
                                       const std::function<void()>& stored) const
{
    const ImportTarget target = ImportTarget::of(m_folder);
    // A failed check concerns the whole batch, yet `ended` still hears of each file, with the same
    // error, so a caller that counts files comes out right. `stored` is not called then.
    if (const Result<> checked = target.checkLocalPackage(); !checked) {
        for (qsizetype index = 0; index < files.size(); ++index)
            ended(index, checked.error());
        return;
    }
    ImportBatch batch{.cancel = cancel};
    // Items are added in the order of `files`, which is why `progress.index` can be used below to
    // find a file's annotations.
    for (const LiveFile& file : files)
        batch.items.append(itemOf(*m_folder, file.path, file.metaData));
    // The handler holds references to `files` and `ended`, so it must not be kept beyond this
    // call.
    batch.progressHandler = [&](const ImportProgress& progress) {
        if (!progress.finished)
            return;
        if (progress.error) {
            ended(progress.index, *progress.error);
            return;
        }
        // Annotations come before `ended`, so whoever hears that a file has ended finds them
        // already dealt with.
        createAnnotations(progress.asset, files[progress.index].annotations);
        ended(progress.index, progress.asset);
    };
    batch.storedHandler = stored;
    pipelineFor(target).run(batch, ahead);
}

void LiveFolderImport::importWithPath(const QString& path, const QVariantMap& metaData,
                                      const QList<QVariantMap>& annotations, const QObject* context,
                                      Completion<AssetPtr> completion) const
{
    // Captures copies of the handle and the arguments, so the task does not depend on the caller's
    // objects. It passes no `MediaAhead`, which only its batch's thread may call.
    dispatch::run(
        context, [=, *this] { return importWithPath(path, metaData, annotations); }, std::move(completion));
}

} // namespace client
