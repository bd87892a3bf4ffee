/*
 * Gathers the catalog fields and annotations that a file brings with it: from its volume, from the
 * file's own tags, and from an XML sidecar beside it. The volume's fields go into metaDataWithPath
 * as an argument, so a caller can reuse them for several files; the other sources are laid over
 * them in turn. Annotations are read by a separate call that parses the sidecar again. A value
 * that can't be read is logged or left out, and the import goes on without it.
 */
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

// The highest color label taken from a sidecar. 7 is stored; 8 leaves the field unset.
constexpr int kLastColorLabel = 7;

/// Empty when there is no sidecar. A damaged one gives what stands before the damage.
pugi::xml_document loadSidecar(const QString& mediaPath)
{
    pugi::xml_document document;
    // The last extension comes off first, so "clip.final.mov" leads to "clip.final.tvpxml", and
    // files that differ only in extension share a sidecar.
    const QString path = paths::appendExtension(paths::withoutExtension(mediaPath), kSidecarExtension);
    // With the preference off the disk isn't touched. Looking up elements in the empty document
    // gives null nodes, so callers need no check of their own.
    if (!preferences::importLiveFolderAssetAnnotationFromTVPXML() || !files::isFile(path))
        return document;
    if (const pugi::xml_parse_result parsed = document.load_file(qUtf8Printable(path)); !parsed)
        logLine("TVP XML Parsing Error : %@", parsed.description());
    return document;
}

// A null node and an element without text both give an empty string.
QString textOf(const pugi::xml_node& element)
{
    return QString::fromUtf8(element.text().get());
}

/// The integer of an element of the asset, or nothing, logged with `failure` and the reason, for a text that is none.
std::optional<qint64> integerOf(const QString& text, const QString& failure)
{
    const std::optional<qint64> value = values::integerFrom(text);
    if (!value)
        logLine(failure, formatText("\"%@\" is not an integer", text));
    return value;
}

// Sets just the fields for which the sidecar has a usable value. What metaData held before stays
// otherwise, and a null asset changes nothing.
void extractMetaDataFromTVPXML(const pugi::xml_node& asset, QVariantMap& metaData)
{
    const QStringList tags = textOf(asset.child("tag")).split(',', Qt::SkipEmptyParts);
    // Tags are merged with those already there, while the fields below replace what they find.
    if (!tags.isEmpty())
        metaData["tags"] = files::mergedTags(metaData.value("tags").toStringList(), tags);
    if (const QString rating = textOf(asset.child("rating")); !rating.isEmpty()) {
        if (const auto value = integerOf(rating, "TVP XML rating Parsing Error : %@"))
            metaData["rating"] = *value;
    }
    if (const QString flag = textOf(asset.child("flag")); !flag.isEmpty()) {
        // An explicit 0 stores false, which is not the same as leaving the field out.
        if (const auto value = integerOf(flag, "TVP XML flag Parsing Error : %@"))
            metaData["flagged"] = *value != 0;
    }
    if (const QString color = textOf(asset.child("color")); !color.isEmpty()) {
        if (const auto value = integerOf(color, "TVP XML color Parsing Error : %@");
            value && *value >= 0 && *value <= kLastColorLabel)
            metaData["colorlabel"] = *value;
    }
    // Here the element's presence decides, not its text: an empty one replaces the volume's name
    // with an empty label.
    if (const pugi::xml_node label = asset.child("disklabel"))
        metaData["importdisklabel"] = textOf(label);
}

} // namespace

QVariantMap volumeMetaData(const QString& liveFolderPath)
{
    namespace util = client::DXCorvixUtil;
    // Without a volume, an empty one stands in, so both keys are present in either case.
    const Volume volume = volumes::containing(liveFolderPath).value_or(Volume());
    return {
        {"importdisklabel", volume.name},
        {"importvolume", util::assetVolumeDescFromVolumeInfo(util::assetVolumeInfoFromVolumePath(volume.mountPoint))}};
}

QVariantMap metaDataWithPath(const QString& path, QVariantMap volumeMetaData)
{
    QVariantMap metaData = std::move(volumeMetaData);
    // This must come before the sidecar is read, because the sidecar's tags are merged into these.
    if (const QStringList tags = files::tags(path); !tags.isEmpty())
        metaData["tags"] = tags;
    if (paths::extension(path).toLower() == "fcpxml") {
        if (const QString kind = DXFileManager::typeFromFCPXMLPath(path); !kind.isEmpty())
            metaData["fcpxml"] = kind;
    }
    // The parsed document is a temporary that lives until this statement ends. The node points
    // into it, so it must not be kept any longer.
    extractMetaDataFromTVPXML(loadSidecar(path).first_element_by_path("tvpxml/asset"), metaData);
    return metaData;
}

QList<QVariantMap> annotationsWithPath(const QString& path)
{
    // These fields are stored as integers, and any other field as text under its element's name.
    static const QStringList numberFields = {"color", "colorlabel", "markertype", "startframe", "duration"};
    // The nodes in the loop point into this document, so it needs a name that outlives the loop.
    const pugi::xml_document sidecar = loadSidecar(path);
    QList<QVariantMap> annotations;
    for (const pugi::xml_node& element :
         sidecar.first_element_by_path("tvpxml/asset/annotations").children("annotation")) {
        QVariantMap annotation;
        bool isReadable = true;
        for (const pugi::xml_node& field : element.children()) {
            const QString name = QString::fromUtf8(field.name());
            if (field.type() != pugi::node_element)
                continue;
            if (!numberFields.contains(name)) {
                annotation[name] = textOf(field);
                continue;
            }
            const std::optional<qint64> number = values::integerFrom(textOf(field));
            if (!number) {
                // Put at frame 0, it would be a note on the wrong moment.
                logLine("TVP XML annotation passed over: its %@ \"%@\" is not an integer", name, textOf(field));
                isReadable = false;
                break;
            }
            annotation[name] = *number;
        }
        if (!isReadable)
            continue;
        // An own "colorlabel" wins. Otherwise a color of 3 is stored under both names.
        if (annotation.contains("color") && !annotation.contains("colorlabel"))
            annotation["colorlabel"] = annotation.value("color");
        // An annotation that has no start frame at all still passes here; only an unreadable
        // number drops it.
        annotations.append(annotation);
    }
    return annotations;
}

} // namespace livefolders
