/*
 * Turns one asset, or a selection of them, into the strings, icon names and numbers that the
 * interface shows. Functions for one asset read its fields and media information, and drop or
 * blank what is missing. Those for a selection mostly go through `common`, which yields a value
 * when the assets agree, and then pick their own fallback for an empty or mixed selection. Paths
 * are built by the `pathString` overloads and compared as text. No call depends on an earlier one.
 */
#include "app/Utils/DXAssetUtil.h"

#include "app/Utils/TextUtilities.h"
#include "catalog-client/core/DXAsset.h"
#include "catalog-client/core/DXFCPXEvent.h"
#include "catalog-client/core/DXFCPXLibrary.h"
#include "catalog-client/core/DXFCPXMulticam.h"
#include "catalog-client/core/DXLiveFolder.h"
#include "catalog-client/core/DXProject.h"
#include "catalog-client/core/DXUser.h"
#include "controls/Look.h"

using namespace client;

namespace DXAssetUtil {
namespace {

/// Where an asset comes from, and the assets of many types.
constexpr auto kLiveFolderIcon = "folder-symlink";
constexpr auto kFCPXLibraryIcon = "collection-play";
// Also marks a type beyond the icon table: typeIconFCPXLibraryWithType compares against it, so
// none of the table's own icons may have this name.
constexpr auto kAllMediaIcon = "collection";

/// The value that `property` gives for every asset; nothing when they differ or there are none.
template <typename Property>
auto common(const AssetList& assets, Property property)
{
    using Value = std::decay_t<std::invoke_result_t<Property, const DXAsset&>>;
    // Stays empty for an empty list, so the result alone can't tell "differ" from "none"; callers
    // to whom that matters test the list first.
    std::optional<Value> shared;
    for (const AssetPtr& asset : assets) {
        const Value value = std::invoke(property, *asset);
        // Ratings 3, 3, 4 stop here at the third. The empty optional is spelled out because the
        // return type is deduced, and both returns must agree on it.
        if (shared && *shared != value)
            return std::optional<Value>();
        shared = value;
    }
    return shared;
}

QString joined(QStringList parts, const QString& separator)
{
    // Null and empty strings compare equal in Qt, so both go, and a missing part leaves no stray
    // separator: {"1920 ✕ 1080", "", "25 fps"} reads "1920 ✕ 1080, 25 fps".
    parts.removeAll(QString());
    return parts.join(separator);
}

/// A number with its unit; empty when it is unknown.
QString measure(double value, const char* unit)
{
    // Five significant digits without trailing zeros: 23.976 stays "23.976", 48.0 gives "48", and
    // 59.94006 gives "59.94".
    return value > 0 ? QString::number(value, 'g', 5) + ' ' + unit : QString();
}

QString pixelSize(const QVariant& width, const QVariant& height)
{
    return width.toInt() > 0 ? QString::number(width.toInt()) + " ✕ " + QString::number(height.toInt()) : QString();
}

template <typename Node>
QString pathOf(std::shared_ptr<Node> node)
{
    QStringList names;
    // Climbs to the top, putting each name in front of those below it. The chain of parents must
    // end in null; a null node skips the loop and gives an empty path.
    for (; node; node = node->parent())
        names.prepend(node->name());
    return names.join('/');
}

QString placeOfAssets(const AssetList& assets, const std::function<QString(const DXAsset&)>& place)
{
    // The first asset alone decides on "N / A". If it has a place and another has none or a
    // different one, stringFromAssets gives the words for a mixed selection. The test for an empty
    // list must come first, since first() needs an element.
    return assets.isEmpty() || place(*assets.first()).isEmpty() ? "N / A" : stringFromAssets(assets, place);
}

} // namespace

QString stringFromAssetType(MediaType type)
{
    // Indexed by the enum's value, so the order must follow MediaType from 0; the icons in
    // typeIconGeneralWithType depend on the same order. A value outside the list, negative ones
    // included, takes the fallback.
    static const QStringList names{"Video", "Audio", "Image", "Document", "Extra File"};
    return names.value(static_cast<int>(type), "Unknown");
}

QString stringFromMarkerType(int markerType)
{
    static const QStringList names{"Marker", "Keyword", "Favorite"};
    return names.value(markerType);
}

QString stringFromImportType(ImportType type)
{
    return LocalizedString(type == ImportType::Reference ? "meta.importtype.reference" : "meta.importtype.copy");
}

QString stringFromImportStatus(ImportStatus status)
{
    switch (status) {
    case ImportStatus::Succeeded:
        return LocalizedString("meta.importstatus.succeeded");
    case ImportStatus::Running:
        return LocalizedString("meta.importstatus.working");
    case ImportStatus::Failed:
        return LocalizedString("meta.importstatus.failed");
    }
    return {};
}

QString typeIconFromAssetType(MediaType type)
{
    return typeIconGeneralWithType(type);
}

QString typeIconGeneralWithType(MediaType type)
{
    static const QStringList icons{"film", "music-note-beamed", "image", "file-earmark-text", "file-earmark"};
    return icons.value(static_cast<int>(type), kAllMediaIcon);
}

QString typeIconLiveFolderWithType(MediaType type)
{
    // A file of no known type still lies in the folder: it keeps the folder's badge, on the icon of a movie.
    const bool isKnown = type >= MediaType::Video && type <= MediaType::Extra;
    return look::badgedIconName(typeIconGeneralWithType(isKnown ? type : MediaType::Video), kLiveFolderIcon);
}

QString typeIconFCPXLibraryWithType(MediaType type)
{
    const QString plain = typeIconGeneralWithType(type);
    return plain == kAllMediaIcon ? plain : look::badgedIconName(plain, kFCPXLibraryIcon);
}

QString typeIconFromAsset(const AssetPtr& asset)
{
    // Tested first, so an asset that is in both a live folder and an editor's library gets the
    // live folder's badge. The asset must not be null.
    if (asset->isLiveFolder())
        return typeIconLiveFolderWithType(asset->type());
    return asset->isFCPXLibrary() ? typeIconFCPXLibraryWithType(asset->type()) : typeIconGeneralWithType(asset->type());
}

QString reviewerTitleString(const UserPtr& user)
{
    return user ? LocalizedString("meta.reviewer.field.format", user->name(), user->id()) : QString();
}

QString reviewerNameIDString(const UserPtr& user)
{
    return user ? LocalizedString("meta.reviewer.name.id.format", user->name(), user->id()) : QString();
}

QString durationFromAsset(const AssetPtr& asset)
{
    if (asset->type() != MediaType::Video && asset->type() != MediaType::Audio)
        return {};
    const QString duration = asset->metaValue(u"mediainfo.duration").toString();
    const qsizetype point = duration.indexOf('.');
    // Cuts rather than rounds: in "12.3456" the point is at 2, so the first 5 characters, "12.34",
    // remain. A text with fewer decimals, such as "12.5", comes back whole.
    return point < 0 ? duration : duration.left(point + 3);
}

QString mediaInfoFromAsset(const AssetPtr& asset)
{
    // A value that is no map gives an empty one, and reading an absent key of a const map gives an
    // invalid value without inserting it. Missing information thus ends as empty parts.
    const QVariantMap info = asset->metaValue(u"mediainfo").toMap();
    switch (asset->type()) {
    case MediaType::Video:
        return joined({pixelSize(info["video_width"], info["video_height"]), info["video_codec"].toString(),
                       measure(info["video_frame_rate"].toDouble(), "fps")},
                      ", ");
    case MediaType::Audio:
        // The rate goes from Hz to kHz: 44100 gives "44.1 kHz".
        return joined({info["audio_format"].toString(), measure(info["audio_sample_rate"].toDouble() / 1000, "kHz"),
                       measure(info["audio_bit_depth"].toInt(), "bit"), measure(info["audio_channels"].toInt(), "ch")},
                      ", ");
    case MediaType::Image:
        return pixelSize(info["image_width"], info["image_height"]);
    default:
        return {};
    }
}

QString thumbnailSubTitleWithAsset(const AssetPtr& asset)
{
    if (asset->type() == MediaType::Video || asset->type() == MediaType::Audio)
        return durationFromAsset(asset);
    if (asset->type() == MediaType::Image)
        return mediaInfoFromAsset(asset);
    static const QHash<QString, QString> kinds{{"project", "FCPXML-Project"},        {"event", "FCPXML-Event"},
                                               {"asset-clip", "FCPXML-Clip"},        {"clip", "FCPXML-Clip"},
                                               {"ref-clip", "FCPXML-Compound"},      {"mc-clip", "FCPXML-Multicam"},
                                               {"sync-clip", "FCPXML-Synchronized"}, {"library", "FCPXML-Library"}};
    return kinds.value(asset->metaValue(u"fcpxml").toString(), asset->fileExtension().toUpper());
}

QString assetInfo1WithAsset(const AssetPtr& asset)
{
    return joined({filetypes::description(asset->fileExtension().toLower()), mediaInfoFromAsset(asset)}, "  ");
}

QString assetInfo2WithAsset(const AssetPtr& asset)
{
    return joined({fileSizeString(asset->fileSize()), durationFromAsset(asset)}, "  ");
}

QString minAssetInfoWithAsset(const AssetPtr& asset)
{
    const QVariantMap info = asset->metaValue(u"mediainfo").toMap();
    const QString size = fileSizeString(asset->fileSize());
    // Gives the first of the keys that has a text, else the extension: a movie without
    // `video_codec` falls back to `video_format`, then to something like "MOV".
    const auto formatBy = [&](const QStringList& keys) {
        for (const QString& key : keys) {
            if (const QString format = info.value(key).toString(); !format.isEmpty())
                return format;
        }
        return asset->fileExtension().toUpper();
    };
    // A part that is missing keeps its place, so that each stands where it does on the other lines.
    switch (asset->type()) {
    case MediaType::Video: {
        const bool hasSize = info.contains("video_width") && info.contains("video_height");
        const QString dimensions =
            hasSize ? formatText("%@x%@", info["video_width"].toInt(), info["video_height"].toInt()) : QString();
        return formatText("%@ %@ %@ %@", size, formatBy({"video_codec", "video_format"}), dimensions,
                          durationFromAsset(asset));
    }
    case MediaType::Audio:
        return formatText("%@ %@ %@", size, formatBy({"audio_format"}), durationFromAsset(asset));
    case MediaType::Image:
        return formatText("%@ %@", size, mediaInfoFromAsset(asset));
    default:
        return formatText("%@ %@", size, filetypes::description(asset->fileExtension().toLower()));
    }
}

QString ratingStringFromAssets(const AssetList& assets)
{
    // Mixed ratings become 0 here and so read like no rating; ratingFromAssets keeps the two apart
    // with -1.
    const int rating = common(assets, &DXAsset::rating).value_or(0);
    if (rating <= 0)
        return {};
    // The QString constructor repeats the star: 2 gives "★★", while 3 gives "★3".
    return rating <= 2 ? QString(rating, u'★') : formatText("★%@", rating);
}

QString typeIconFromAssets(const AssetList& assets)
{
    // The empty list is caught first, since `common` would give it the same unknown type as a
    // mixed selection.
    return assets.isEmpty() ? QString()
                            : typeIconFromAssetType(common(assets, &DXAsset::type).value_or(kUnknownAssetType));
}

QString frameioIconFromAssets(const AssetList& assets)
{
    const auto isUploaded = [](const DXAsset& asset) { return !asset.frameioID().isEmpty(); };
    return common(assets, isUploaded).value_or(false) ? "cloud-check" : QString();
}

QString titleFromMultiAssets(const AssetList& assets)
{
    return common(assets, &DXAsset::name).value_or(LocalizedString("meta.selected", decimalString(assets.size())));
}

QString tagsFromAssets(const AssetList& assets)
{
    // Starts from the first asset's tags and strikes out those that another lacks, so the first
    // asset's order is kept: "a", "b", "c" and "c", "a" give "a,c".
    QStringList shared = assets.isEmpty() ? QStringList() : assets.first()->tags();
    for (const AssetPtr& asset : assets)
        shared.removeIf([own = asset->tags()](const QString& tag) { return !own.contains(tag); });
    return shared.join(',');
}

QString importTypeWithAssets(const AssetList& assets)
{
    return stringFromAssets(assets, [](const DXAsset& asset) { return stringFromImportType(asset.importType()); });
}

qint64 fileSizeFromAssets(const AssetList& assets)
{
    qint64 size = 0;
    for (const AssetPtr& asset : assets) {
        // Leaving one out would understate the sum as surely as counting it as nothing.
        if (asset->fileSize() < 0)
            return kUnknownFileSize;
        size += asset->fileSize();
    }
    return size;
}

int ratingFromAssets(const AssetList& assets)
{
    return common(assets, &DXAsset::rating).value_or(-1);
}

int colorLabelFromAssets(const AssetList& assets)
{
    return static_cast<int>(common(assets, &DXAsset::colorType).value_or(ColorLabel::None));
}

bool flaggedFromAssets(const AssetList& assets)
{
    return common(assets, &DXAsset::flagged).value_or(false);
}

QString stringFromAssets(const AssetList& assets, const std::function<QString(const DXAsset&)>& property)
{
    // The empty list must be caught first, or it would read as a selection whose assets differ.
    // The comparison is on the text, so distinct values that read the same count as equal.
    return assets.isEmpty() ? QString() : common(assets, property).value_or(LocalizedString("meta.multiselected"));
}

QString pathString(const ProjectPtr& node)
{
    return pathOf(node);
}

QString pathString(const LiveFolderPtr& node)
{
    return pathOf(node);
}

QString pathString(const FCPXLibraryPtr& node)
{
    return node ? node->name() : QString();
}

QString pathString(const FCPXEventPtr& node)
{
    // Without a library, `joined` drops its empty name, giving "Event" rather than "/Event".
    return node ? joined({pathString(node->fcpxLibrary()), node->name()}, "/") : QString();
}

QString pathString(const FCPXMulticamPtr& node)
{
    return node ? joined({pathString(node->event()), node->name()}, "/") : QString();
}

QString projectPathFromAssets(const AssetList& assets)
{
    // A group takes precedence over the project. With neither, the null pointer gives an empty
    // path, which placeOfAssets reads as no place.
    return placeOfAssets(
        assets, [](const DXAsset& asset) { return pathString(asset.group() ? asset.group() : asset.project()); });
}

QString liveFolderPathFromAssets(const AssetList& assets)
{
    return placeOfAssets(assets, [](const DXAsset& asset) {
        return pathString(asset.liveSubFolder() ? asset.liveSubFolder() : asset.liveFolder());
    });
}

QString fcpxLibraryPathFromAssets(const AssetList& assets)
{
    return placeOfAssets(assets, [](const DXAsset& asset) {
        // Goes from the most specific place to the least: a multicam's path already contains its
        // event and library, and an event's its library, so the first one found is enough.
        if (asset.fcpxMulticam())
            return pathString(asset.fcpxMulticam());
        return asset.fcpxEvent() ? pathString(asset.fcpxEvent()) : pathString(asset.fcpxLibrary());
    });
}

} // namespace DXAssetUtil
