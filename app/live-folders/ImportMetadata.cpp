#include "app/live-folders/ImportMetadata.h"

#include "app/Utils/DXFileManager.h"
#include "app/Utils/Preferences.h"
#include "catalog-client/core/DXCorvixUtil.h"
#include "platform/FileTags.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/Paths.h"
#include "platform/Values.h"
#include "platform/Volumes.h"

#include <pugixml.hpp>

namespace livefolders {

namespace {

constexpr int kLastColorLabel = 7;

/// Empty when there is no sidecar. A damaged one gives what stands before the damage.
pugi::xml_document loadSidecar(const QString& mediaPath)
{
    pugi::xml_document document;
    const QString path = paths::appendExtension(paths::withoutExtension(mediaPath), kSidecarExtension);
    if (!preferences::importLiveFolderAssetAnnotationFromTVPXML() || !files::isFile(path))
        return document;
    if (const pugi::xml_parse_result parsed = document.load_file(qUtf8Printable(path)); !parsed)
        logLine("TVP XML Parsing Error : %@", parsed.description());
    return document;
}

QString textOf(const pugi::xml_node& element)
{
    return QString::fromUtf8(element.text().get());
}

void extractMetaDataFromTVPXML(const pugi::xml_node& asset, QVariantMap& metaData)
{
    const QStringList tags = textOf(asset.child("tag")).split(',', Qt::SkipEmptyParts);
    if (!tags.isEmpty())
        metaData["tags"] = files::mergedTags(metaData.value("tags").toStringList(), tags);
    if (const QString rating = textOf(asset.child("rating")); !rating.isEmpty())
        metaData["rating"] = values::toInteger(rating);
    if (const QString flag = textOf(asset.child("flag")); !flag.isEmpty())
        metaData["flagged"] = values::toInteger(flag) != 0;
    if (const qint64 color = values::toInteger(textOf(asset.child("color")), -1);
        color >= 0 && color <= kLastColorLabel)
        metaData["colorlabel"] = color;
    if (const pugi::xml_node label = asset.child("disklabel"))
        metaData["importdisklabel"] = textOf(label);
}

} // namespace

QVariantMap volumeMetaData(const QString& liveFolderPath)
{
    namespace util = client::DXCorvixUtil;
    const Volume volume = volumes::containing(liveFolderPath).value_or(Volume());
    return {
        {"importdisklabel", volume.name},
        {"importvolume", util::assetVolumeDescFromVolumeInfo(util::assetVolumeInfoFromVolumePath(volume.mountPoint))}};
}

QVariantMap metaDataWithPath(const QString& path, QVariantMap volumeMetaData)
{
    QVariantMap metaData = std::move(volumeMetaData);
    if (const QStringList tags = files::tags(path); !tags.isEmpty())
        metaData["tags"] = tags;
    if (paths::extension(path).toLower() == "fcpxml") {
        if (const QString kind = DXFileManager::typeFromFCPXMLPath(path); !kind.isEmpty())
            metaData["fcpxml"] = kind;
    }
    extractMetaDataFromTVPXML(loadSidecar(path).first_element_by_path("tvpxml/asset"), metaData);
    return metaData;
}

QList<QVariantMap> annotationsWithPath(const QString& path)
{
    static const QStringList numberFields = {"color", "colorlabel", "markertype", "startframe", "duration"};
    const pugi::xml_document sidecar = loadSidecar(path);
    QList<QVariantMap> annotations;
    for (const pugi::xml_node& element :
         sidecar.first_element_by_path("tvpxml/asset/annotations").children("annotation")) {
        QVariantMap& annotation = annotations.emplaceBack();
        for (const pugi::xml_node& field : element.children()) {
            const QString name = QString::fromUtf8(field.name());
            if (field.type() == pugi::node_element)
                annotation[name] =
                    numberFields.contains(name) ? QVariant(values::toInteger(textOf(field))) : textOf(field);
        }
        if (annotation.contains("color") && !annotation.contains("colorlabel"))
            annotation["colorlabel"] = annotation.value("color");
    }
    return annotations;
}

} // namespace livefolders
