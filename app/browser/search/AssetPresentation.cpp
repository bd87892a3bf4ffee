/*
 * Works out where an asset's files can be reached, which tree node holds it, and what its record
 * says of timing, reachability and review. Nothing is cached here: the asset is read anew, and
 * paths also depend on the open library and its mount. Findings about the files share the record
 * with the catalog's data, so `storedRecord`, `hasSameRecord` and `takeRecord` keep the two apart.
 * The review's icon and label both follow from `jobStatus`, which reads the text that
 * `jobStatusValue` makes of the stored status.
 */
#include "app/browser/search/AssetPresentation.h"

#include "app/Utils/AppProfile.h"
#include "app/Utils/DXAppData.h"
#include "app/Utils/DXAssetUtil.h"
#include "catalog-client/core/DXAsset.h"
#include "catalog-client/core/DXLibrary.h"
#include "catalog-client/core/DXUserManager.h"
#include "catalog-client/core/ReviewRecord.h"
#include "controls/Look.h"
#include "platform/Files.h"
#include "platform/Paths.h"
#include "platform/Texts.h"
#include "platform/Values.h"
#include "service-links/request/DXBookmarkUtil.h"

using namespace client;

namespace presentation {
namespace {

/// Kept in the record, but never stored: what the browser found out about the files, which holds until it looks again.
const QStringList kFindings{QStringLiteral("online"), QStringLiteral("previewOnline")};

// A failed copy counts as waiting too, as does every status but Succeeded.
bool awaitsMedia(const AssetPtr& asset)
{
    return asset->isDuplicated() && asset->importStatus() != ImportStatus::Succeeded;
}

/// Other users can write the stored paths, so one that leads out of the package names no file.
QString pathInPackage(const DXLibrary& library, const QString& relativePath)
{
    // An empty path must stop here, or the result would point at the package folder instead of a
    // file.
    if (relativePath.isEmpty() || paths::hasDotDot(relativePath))
        return {};
    if (library.isLocal())
        return paths::join(library.packageFolder(), relativePath);
    return DXAppData::sharedData().isMountedLibrary() ? paths::join(library.mountPath(), relativePath) : QString();
}

QString pathInLocalPackage(const QString& relativePath)
{
    const LibraryPtr library = DXAppData::sharedData().currentLibrary();
    return library && library->isLocal() ? pathInPackage(*library, relativePath) : QString();
}

// A wrong type gives -1 just as a missing value does, because 0 is a valid start.
qint64 mediaInteger(const AssetPtr& asset, AssetType type, QStringView keyPath)
{
    return asset->type() == type ? values::toInteger(asset->metaValue(keyPath), -1) : -1;
}

} // namespace

QString mountMasterPath(const AssetPtr& asset)
{
    const LibraryPtr library = DXAppData::sharedData().currentLibrary();
    if (!library || awaitsMedia(asset))
        return {};
    const QString source = asset->importFromPath();
    if (library->isLocal()) {
        const QString master = asset->originMasterPath();
        return master.isEmpty() ? source : master;
    }

    const QString master = pathInPackage(*library, asset->masterPath());
    // A copied master is looked for in the package alone, so with the library unmounted the result
    // is empty, even if the import source is still there.
    if (asset->importType() == ImportType::Copy)
        return master;
    // The source is preferred while this computer can see it. Without a package path there is no
    // link to fall back on, so the source is returned without a look at the disk.
    if (master.isEmpty() || files::exists(source))
        return source;
    // For a reference, the package may hold an alias file; if it resolves to nothing, its own path
    // is returned.
    const QString target = DXBookmarkUtil::resolvingAliasFileWithPath(master);
    return target.isEmpty() ? master : target;
}

QString mountPreviewPath(const AssetPtr& asset)
{
    const LibraryPtr library = DXAppData::sharedData().currentLibrary();
    if (!library || awaitsMedia(asset))
        return {};
    const auto& downloaded = AppProfile::current().downloadedPreviewPath;
    // An unmounted network library has no package folder to look in, so the app's hook, where one
    // is set, names the downloaded preview. Without the hook, `pathInPackage` gives an empty path.
    if (downloaded && library->isNetwork() && !DXAppData::sharedData().isMountedLibrary())
        return downloaded(asset->id());
    return pathInPackage(*library, asset->previewPath());
}

QString localThumbnailPath(const AssetPtr& asset)
{
    return pathInLocalPackage(asset->thumbnailPath());
}

QString mountCatalogPath(const AssetPtr& asset)
{
    return pathInLocalPackage(asset->catalogPath());
}

QString fileName(const AssetPtr& asset)
{
    return paths::appendExtension(asset->name(), asset->fileExtension());
}

QString typeIcon(const AssetPtr& asset)
{
    return look::iconAndBadge(DXAssetUtil::typeIconFromAsset(asset)).first;
}

QString sourceIcon(const AssetPtr& asset)
{
    return look::iconAndBadge(DXAssetUtil::typeIconFromAsset(asset)).second;
}

search::Category category(const AssetPtr& asset)
{
    if (asset->isLiveFolder())
        return categoryForLiveFolder(asset);
    if (asset->isFCPXLibrary())
        return categoryForFCPXLibrary(asset);
    return categoryForProject(asset);
}

ProjectPtr categoryForProject(const AssetPtr& asset)
{
    const ProjectPtr group = asset->group();
    return group ? group : asset->project();
}

LiveFolderPtr categoryForLiveFolder(const AssetPtr& asset)
{
    const LiveFolderPtr subFolder = asset->liveSubFolder();
    return subFolder ? subFolder : asset->liveFolder();
}

// Asks from the innermost node outwards. In the reverse order, an asset with an event would
// already stop at the library.
search::Category categoryForFCPXLibrary(const AssetPtr& asset)
{
    if (const FCPXMulticamPtr multicam = asset->fcpxMulticam())
        return multicam;
    if (const FCPXEventPtr event = asset->fcpxEvent())
        return event;
    return asset->fcpxLibrary();
}

double durationSeconds(const AssetPtr& asset)
{
    if (asset->type() != AssetType::Video && asset->type() != AssetType::Audio)
        return 0;
    double seconds = 0;
    // Each part multiplies the sum so far by 60: "01:02:03.5" goes 1, 62, 3723.5, and "90" stays
    // 90. An empty or unreadable part adds 0.
    for (const QString& part : asset->metaValue(u"mediainfo.duration").toString().split(u':'))
        seconds = seconds * 60 + part.toDouble();
    return seconds;
}

bool videoIsDrop(const AssetPtr& asset)
{
    return asset->type() == AssetType::Video && asset->metaValue(u"mediainfo.video_dropframe").toBool();
}

qint64 videoStartFrame(const AssetPtr& asset)
{
    return mediaInteger(asset, AssetType::Video, u"mediainfo.video_startframe");
}

qint64 audioStartMS(const AssetPtr& asset)
{
    return mediaInteger(asset, AssetType::Audio, u"mediainfo.audio_startms");
}

Online online(const AssetPtr& asset)
{
    const QVariant stored = asset->metaValue(u"online");
    // A missing value would read as false like a stored 0, but it means that nobody has looked
    // yet.
    if (!stored.isValid())
        return Online::Unknown;
    return stored.toBool() ? Online::Yes : Online::No;
}

QString onlineString(const AssetPtr& asset)
{
    const Online state = online(asset);
    if (state == Online::Unknown)
        return {};
    return state == Online::Yes ? QStringLiteral("Online") : QStringLiteral("Offline");
}

// The key has to be listed in `kFindings`, or the finding would be taken for the catalog's data.
void setOnline(const AssetPtr& asset, bool isOnline)
{
    asset->setFinding(isOnline ? 1 : 0, QStringLiteral("online"));
}

Online previewOnline(const AssetPtr& asset)
{
    const QVariant stored = asset->metaValue(u"previewOnline");
    if (!stored.isValid())
        return Online::Unknown;
    return stored.toBool() ? Online::Yes : Online::No;
}

void setPreviewOnline(const AssetPtr& asset, bool isOnline)
{
    asset->setFinding(isOnline ? 1 : 0, QStringLiteral("previewOnline"));
}

QVariantMap storedRecord(const AssetPtr& asset)
{
    QVariantMap record = asset->metaDataDictionary();
    for (const QString& key : kFindings)
        record.remove(key);
    return record;
}

bool hasSameRecord(const AssetPtr& asset, const AssetPtr& other)
{
    // Records read from the same text, and changed since by findings alone, are the same without reading either.
    const QByteArray text = asset->readText();
    // Two empty texts prove nothing, so such records are compared field by field.
    if (!text.isEmpty() && text == other->readText())
        return true;
    const QVariantMap one = asset->metaDataDictionary();
    const QVariantMap two = other->metaDataDictionary();
    const auto isFinding = [](auto field) { return kFindings.contains(field.key()); };
    auto first = one.cbegin();
    auto second = two.cbegin();
    // A QVariantMap runs in key order, so one walk in step is enough. Findings are passed over on
    // either side: {name, online} against {name} agrees on name, then both reach the end, which
    // gives true. A field left over on one side gives false.
    for (;; ++first, ++second) {
        while (first != one.cend() && isFinding(first))
            ++first;
        while (second != two.cend() && isFinding(second))
            ++second;
        if (first == one.cend() || second == two.cend())
            return first == one.cend() && second == two.cend();
        if (first.key() != second.key() || first.value() != second.value())
            return false;
    }
}

bool takeRecord(const AssetPtr& asset, const QVariantMap& document)
{
    const QVariantMap before = asset->metaDataDictionary();
    QVariantMap record = document;
    // The findings go in before the comparison, or a record that has some would look changed by
    // every document without them.
    for (const QString& key : kFindings) {
        if (before.contains(key))
            record.insert(key, before.value(key));
    }
    // An unchanged record never reaches `setAssetDictionary`. If that refuses the record, the
    // result is false as well.
    return record != before && asset->setAssetDictionary(record);
}

QVariantMap vuzurozuNameSpace(const AssetPtr& asset)
{
    return asset->metaValue(kReviewNamespace).toMap();
}

QString approvedBy(const AssetPtr& asset)
{
    return vuzurozuNameSpace(asset).value("ApprovedBy").toString();
}

UserPtr reviewer(const AssetPtr& asset)
{
    const QString id = approvedBy(asset);
    return id.isEmpty() ? nullptr : DXUserManager::sharedManager().userForID(id);
}

QString jobStatusValue(const AssetPtr& asset)
{
    // Read without `vuzurozuNameSpace`, whose `toMap` makes an empty map of a missing review. An
    // asset that never had one could then not be told from a review without a status.
    const QVariant review = asset->metaValue(kReviewNamespace);
    if (!values::isMap(review))
        return {};
    const QVariant status = review.toMap().value("JobStatus");
    // Text is returned as stored, even when it names no known status. A number becomes the text of
    // its status, and anything else that of None.
    if (values::isText(status))
        return status.toString();
    return reviewJobStatusString(values::isNumber(status) ? static_cast<ReviewStatus>(status.toInt())
                                                          : ReviewStatus::None);
}

// Compares texts, so a status stored as a number and one stored as a word come out alike. Missing
// or unknown text gives None.
ReviewStatus jobStatus(const AssetPtr& asset)
{
    using enum ReviewStatus;
    const QString stored = jobStatusValue(asset);
    for (const ReviewStatus status : {Requested, Approved, Rejected, Canceled}) {
        if (stored == reviewJobStatusString(status))
            return status;
    }
    return None;
}

QString jobStatusImage(const AssetPtr& asset)
{
    // The status number is the index, so the entries must keep the order of `ReviewStatus`, and a
    // new status needs an entry here and in `kKeys` below.
    static constexpr std::array kIcons{"", "question-circle-fill", "check-circle-fill", "x-circle-fill", ""};
    return kIcons[static_cast<size_t>(jobStatus(asset))];
}

QString jobStatusString(const AssetPtr& asset)
{
    static constexpr std::array kKeys{"meta.review.status.none", "meta.review.status.request",
                                      "meta.review.status.approved", "meta.review.status.rejected",
                                      "meta.review.status.canceled"};
    return LocalizedString(kKeys[static_cast<size_t>(jobStatus(asset))]);
}

QString workToDo(const AssetPtr& asset)
{
    return vuzurozuNameSpace(asset).value("WorkToDo").toString();
}

} // namespace presentation
