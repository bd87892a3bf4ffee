/*
 * Converts between the metadata found in pictures or XMP files and the form that the catalog
 * stores. On reading, the raw namespaces go through `forCatalog`, which cleans the keys, gives
 * texts their types by the field definitions, drops oversized values and brings positions into one
 * form. On saving, a record is sorted back into namespaces and handed to the XMP writer. The
 * definitions come from the shared namespace manager, so a field added there changes how later
 * reads are typed.
 */
#include "metadata-kit/SidecarMetaKit.h"

#include "metadata-kit/DXMetaNameSpaceManager.h"
#include "metadata-kit/EmbeddedMetadata.h"
#include "metadata-kit/XmpPacket.h"
#include "platform/Files.h"
#include "platform/Values.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <cmath>

namespace {

// Pictures carry thumbnails and endless editing histories in their XMP; every search would have to haul them along.
constexpr qsizetype kLongestText = 16 * 1024;
constexpr qsizetype kLongestList = 1000;
constexpr qint64 kLargestXmpFile = 64 * 1024 * 1024;

/// Namespaces are merged into the top level of an asset's record, where these names are taken.
bool isRecordField(const QString& name)
{
    static const QStringList fields =
        QStringLiteral("_id calendar catalogpath colorlabel createdate duplicated extra fcpx_asset_uid fcpx_event "
                       "fcpx_library fcpx_multicam_uid fcpxml fileext filename filesize flagged frameio_id group "
                       "groups hascatalog haslocation haspreview importdate importdisklabel importer importerdesc "
                       "importfrompath importstatus importtype importvolume isfcpxlibrary islivefolder latitude "
                       "livefolder livesubfolder longitude masterpath mediainfo modifydate name online originid "
                       "previewpath project projects rating red tags thumbnailpath trash type updatedate "
                       "versionthumbnail vuzurozu wantreview")
            .split(' ');
    return fields.contains(name);
}

QString storableKey(QString key)
{
    // "a.b" becomes "a_b" and "$x" becomes "_x". The result can be empty, which callers must
    // check.
    return key.replace('.', '_').replace('$', '_').remove(QChar::Null);
}

/// XMP has only texts; the field's definition says when one stands for a number or a truth value.
QVariant typed(const QString& text, const DXMetaProperty* property)
{
    bool converts = false;
    QVariant converted;
    switch (property ? property->type : DXMetaType::String) {
    case DXMetaType::Integer:
        converted = text.toLongLong(&converts);
        break;
    case DXMetaType::Real:
        converted = text.toDouble(&converts);
        // Qt also reads "nan" and "inf" as numbers; those stay texts.
        converts = converts && std::isfinite(converted.toDouble());
        break;
    case DXMetaType::Boolean:
        converted = text.toLower() == u"true" || text == u"1";
        // Any other word, such as "maybe", converts to false above, but must not be stored as
        // false.
        converts = converted.toBool() || text.toLower() == u"false" || text == u"0";
        break;
    default:
        break;
    }
    // A text that does not fit its type is kept as it is: "12.5" in an Integer field stays "12.5".
    return converts ? converted : text;
}

/// The value as the catalog stores it; invalid for one that it should not.
QVariant storable(const QVariant& value, const DXMetaProperty* property)
{
    if (values::isMap(value)) {
        const QVariantMap members = value.toMap();
        QVariantMap kept;
        for (const auto& [name, member] : members.asKeyValueRange()) {
            // The definition is looked up by the name in the file, before `storableKey` changes
            // it. Below an unknown member there is no definition, so everything there stays text.
            const QVariant stored = storable(member, property ? property->member(name) : nullptr);
            if (stored.isValid() && !storableKey(name).isEmpty())
                kept.insert(storableKey(name), stored);
        }
        // An invalid result makes the enclosing map drop this member too, so nested empty structs
        // vanish. An empty list, by contrast, is kept.
        return kept.isEmpty() ? QVariant() : kept;
    }
    if (values::isList(value)) {
        QVariantList kept;
        // A long list is cut to its first items, while an overlong text is dropped whole. The
        // items share the list's definition, so a list of structs finds its members.
        for (const QVariant& item : value.toList().mid(0, kLongestList)) {
            if (const QVariant stored = storable(item, property); stored.isValid())
                kept.append(stored);
        }
        return kept;
    }
    const QString text = value.toString().remove(QChar::Null);
    return value.isValid() && text.size() <= kLongestText ? typed(text, property) : QVariant();
}

/// XMP allows "37,33,7N" and "37,33.1N", but the catalog reads only minutes with at least two decimals.
std::optional<QString> normalCoordinate(const QString& text)
{
    static const QRegularExpression pattern(R"(^(\d{1,3}),(\d{1,2}(?:\.\d+)?)(?:,(\d{1,2}(?:\.\d+)?))?([NSEW])$)");
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    // "37,33,7N" gives 33 + 7 / 60 minutes, hence "37,33.116667N". Without seconds the third group
    // is empty and counts as 0, so "37,33.1N" gives "37,33.100000N".
    const double minutes = match.captured(2).toDouble() + match.captured(3).toDouble() / 60;
    return match.captured(1) + ',' + QString::number(minutes, 'f', 6) + match.captured(4);
}

void normalizePosition(QVariantMap& exif)
{
    for (const char* key : {"GPSLatitude", "GPSLongitude"}) {
        // `take` removes the entry first, so a coordinate that can't be read disappears instead of
        // being stored in a form that the catalog can't read.
        if (const std::optional<QString> coordinate = normalCoordinate(exif.take(key).toString()))
            exif.insert(key, *coordinate);
    }
}

/// A namespace's fields as the members of one struct.
DXMetaProperty definitionOf(const QString& tag)
{
    DXMetaProperty definition;
    if (const auto nameSpace = DXMetaNameSpaceManager::sharedManager().nameSpaceWithTag(tag)) {
        const QList<DXMetaProperty> fields = nameSpace->metaItems();
        // The type stays `String`, which does no harm: `storable` looks members up for any map,
        // whatever the type says.
        definition.structure.assign(fields.begin(), fields.end());
    }
    return definition;
}

QVariantMap forCatalog(const QVariantMap& nameSpaces)
{
    QVariantMap meta;
    for (const auto& [prefix, entries] : nameSpaces.asKeyValueRange()) {
        const QString tag = storableKey(prefix);
        const DXMetaProperty definition = definitionOf(tag);
        QVariantMap properties = storable(entries, &definition).toMap();
        if (tag == u"exif")
            normalizePosition(properties);
        // The tag may be a prefix that the file chose itself. One called "rating" or "tags" would
        // overwrite the record's own field, so it is left out.
        if (!tag.isEmpty() && !isRecordField(tag) && !properties.isEmpty())
            meta.insert(tag, properties);
    }
    return meta;
}

} // namespace

void SidecarMetaKit::SidecarMetaKitInit()
{
    DXMetaNameSpaceManager::sharedManager();
}

std::optional<QVariantMap> SidecarMetaKit::metaWithMediaPath(const QString& path)
{
    const QVariantMap meta = forCatalog(readEmbeddedMetadata(path));
    return meta.isEmpty() ? std::nullopt : std::optional(meta);
}

std::optional<QVariantMap> SidecarMetaKit::metaWithXMPPath(const QString& path)
{
    // The size is tested first, so that a huge file is never loaded into memory.
    if (!files::isFile(path) || QFileInfo(path).size() > kLargestXmpFile)
        return std::nullopt;
    const std::optional<QVariantMap> nameSpaces = xmp::parse(files::read(path).valueOr({}));
    // A file that parses but holds nothing gives an empty map here, unlike a picture in
    // `metaWithMediaPath`, which gives nothing.
    return nameSpaces ? std::optional(forCatalog(*nameSpaces)) : std::nullopt;
}

Result<> SidecarMetaKit::saveXMPMeta(const QVariantMap& meta, const QString& path, const QString& defaultNameSpace)
{
    QVariantMap nameSpaces;
    // With the default "dc", the record {"dc": {"title": "A"}, "rating": 3} is saved as "dc" with
    // both "title" and "rating". On a clash of names the record's top-level value wins.
    QVariantMap loose = meta.value(defaultNameSpace).toMap();
    for (const auto& [key, value] : meta.asKeyValueRange())
        (values::isMap(value) ? nameSpaces : loose).insert(key, value);
    // Must follow the loop, which has copied the default namespace without the loose values; this
    // replaces that copy.
    nameSpaces.insert(defaultNameSpace, loose);
    return files::write(path, xmp::serialize(nameSpaces));
}
