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
    for (const char* key : {"startframe", "duration", "starttimecode", "endtimecode", "durationtimecode", "comment"}) {
        if (values::isNull(entry.value(key)))
            return nullptr;
    }
    const auto text = [&](const char* key) { return entry.value(key, QString("")).toString(); };
    const qint64 duration = values::toInteger(entry.value("duration"));
    const MarkerType byLength = duration == 1 ? MarkerType::Marker : MarkerType::KeywordRange;
    return DXAnnotation::annotationWithAssetID(
        asset.id(), values::toInteger(entry.value("startframe")), duration, text("starttimecode"), text("endtimecode"),
        text("durationtimecode"), text("comment"),
        static_cast<ColorLabel>(values::toInteger(entry.value("colorlabel"))),
        static_cast<MarkerType>(values::toInteger(entry.value("markertype"), static_cast<qint64>(byLength))),
        text("note"));
}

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

} // namespace

Result<AssetPtr> LiveFolderImport::importWithPath(const QString& path, const QVariantMap& metaData,
                                                  const QList<QVariantMap>& annotations, MediaAhead* ahead) const
{
    return std::move(importAll({{path, metaData, annotations}}, ahead).front());
}

std::vector<Result<AssetPtr>> LiveFolderImport::importAll(const QList<File>& files, MediaAhead* ahead) const
{
    const ImportTarget target = ImportTarget::of(m_folder);
    if (const Result<> checked = target.checkLocalPackage(); !checked)
        return std::vector<Result<AssetPtr>>(size_t(files.size()), checked.error());
    QList<DXImportAsset> items;
    for (const File& file : files) {
        DXImportAsset item{.path = file.path, .metaData = file.metaData};
        if (const QString role = m_folder->audioRoles(); m_folder->useFCPXAudioRoles() && !role.isEmpty())
            values::setAtPath(item.metaData, u"fcpx.com_apple_role.audiorole", role);
        items << item;
    }
    const ImportFolders folders{target.library->packageFolder(), target.library->createAssetLiveFolder()};
    ImportPipeline pipeline(target, {.importType = ImportType::Reference}, folders);
    std::vector<Result<AssetPtr>> assets = items.size() == 1
                                               ? std::vector<Result<AssetPtr>>{pipeline.adopt(items.front(), ahead)}
                                               : pipeline.adoptAll(items, ahead);
    for (qsizetype file = 0; file < files.size(); ++file) {
        if (assets[size_t(file)])
            createAnnotations(*assets[size_t(file)], files[file].annotations);
    }
    return assets;
}

void LiveFolderImport::importWithPath(const QString& path, const QVariantMap& metaData,
                                      const QList<QVariantMap>& annotations, const QObject* context,
                                      Completion<AssetPtr> completion) const
{
    dispatch::run(
        context, [=, *this] { return importWithPath(path, metaData, annotations); }, std::move(completion));
}

} // namespace client
