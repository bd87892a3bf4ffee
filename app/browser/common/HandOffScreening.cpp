/*
 * Decides which selected assets go to an editor or an export, and which message goes with them.
 * screenForHandOff first drops what is not video, audio or image, then applies the rules of the
 * kind. Plain sending and exporting share the filter for protected files, and exporting first
 * requires that no master is missing. A result with a key but no assets is a refusal, while one
 * with both goes ahead once the user has been told.
 */
#include "app/browser/common/HandOffScreening.h"

#include "app/Utils/DXDRMChecker.h"
#include "app/browser/search/AssetPresentation.h"
#include "catalog-client/core/DXAsset.h"
#include "platform/Files.h"

using namespace client;

namespace browser {
namespace {

template <typename Test>
AssetList where(AssetList assets, Test test)
{
    // Works on the function's own copy, so the caller's list stays whole and the order of the
    // assets is kept.
    assets.removeIf(std::not_fn(test));
    return assets;
}

AssetList ofType(const AssetList& assets, AssetType type)
{
    return where(assets, [type](const AssetPtr& asset) { return asset->type() == type; });
}

bool isMedia(const AssetPtr& asset)
{
    return asset->type() == AssetType::Video || asset->type() == AssetType::Audio || asset->type() == AssetType::Image;
}

bool hasMaster(const AssetPtr& asset)
{
    return files::exists(presentation::mountMasterPath(asset));
}

bool hasPreviewFile(const AssetPtr& asset)
{
    return files::exists(presentation::mountPreviewPath(asset));
}

bool isUnprotected(const AssetPtr& asset)
{
    return !DXDRMChecker::isDRMContent(presentation::mountMasterPath(asset));
}

Screening refusal(const QString& alertKey)
{
    return {{}, alertKey};
}

// Expects at least one asset, as an empty list would be reported as wholly protected; both callers
// test for that first. With two of five assets protected, three are kept and `someLeftKey` is
// returned; with five of five, the result is a refusal with `noneLeftKey`.
Screening withoutProtected(const AssetList& media, ProtectedFiles protectedFiles, const QString& noneLeftKey,
                           const QString& someLeftKey)
{
    if (protectedFiles == ProtectedFiles::HandedOver)
        return {media};
    const AssetList kept = where(media, isUnprotected);
    if (kept.isEmpty())
        return refusal(noneLeftKey);
    return {kept, kept.size() < media.size() ? someLeftKey : QString()};
}

Screening forSending(const AssetList& media, ProtectedFiles protectedFiles, const QString& noMediaKey)
{
    if (media.isEmpty())
        return refusal(noMediaKey);
    return withoutProtected(media, protectedFiles, "item.send.fcpx.protected.file", "item.send.fcpx.supported.file");
}

/// `format` is the word for it in the text keys.
Screening forExporting(const AssetList& media, ProtectedFiles protectedFiles, const QString& format)
{
    // For the format "fcp7" and the reason ".no.mediaitems" the key is
    // "item.export.fcp7.no.mediaitems".
    const auto refusalOf = [&](const char* reason) { return refusal("item.export." + format + reason); };
    if (media.isEmpty())
        return refusalOf(".no.mediaitems");
    // One missing master stops the whole export. Of four assets, none on disk gives the
    // ".file.not.exist" key, and three on disk give the partial one.
    const qsizetype online = where(media, hasMaster).size();
    if (online < media.size())
        return refusalOf(online == 0 ? ".file.not.exist" : ".partial.file.not.exist");
    return withoutProtected(media, protectedFiles, "item.export.fcpx.protected.file",
                            "item.export.fcpx.supported.file");
}

// Assets without a preview file are left out without a message, as long as one remains. The
// masters are not looked at, neither for presence nor for protection.
Screening forExportingPreviews(const AssetList& media)
{
    if (media.isEmpty())
        return refusal("item.export.fcpx.no.mediaitems");
    const AssetList kept = where(media, hasPreviewFile);
    return kept.isEmpty() ? refusal("item.sendfcpx.no.previewitems") : Screening{kept};
}

Screening forExportingBoth(const AssetList& media, ProtectedFiles protectedFiles)
{
    // Previews are asked for only where the master exists. If no master does, the test passes on
    // an empty list, and forExporting then reports the missing files instead of missing previews.
    const AssetList online = where(media, hasMaster);
    if (!std::ranges::all_of(online, [protectedFiles](const AssetPtr& asset) {
            return hasPreviewFile(asset) && (protectedFiles == ProtectedFiles::HandedOver || isUnprotected(asset));
        }))
        return refusal("item.sendfcpx.no.previewitems");
    return forExporting(media, protectedFiles, "fcpx");
}

} // namespace

Screening screenForHandOff(content::HandOff kind, const AssetList& selected, ProtectedFiles protectedFiles)
{
    using enum content::HandOff;
    const AssetList media = where(selected, isMedia);
    switch (kind) {
    case SendToFCPX:
    case SendToFCPXTogetherPreviewFiles:
        return forSending(media, protectedFiles, "item.sendfcpx.no.mediaitems");
    case SendToFCPXWithPreviewFiles:
        // No file is looked for and no protection is checked for this kind.
        return media.isEmpty() ? refusal("item.sendfcpx.no.mediaitems") : Screening{media};
    case SendToFCP7:
        return forSending(media, protectedFiles, "item.sendfcp7.no.mediaitems");
    case ExportFCPXML:
        return forExporting(media, protectedFiles, "fcpx");
    case ExportFCPXMLWithPreviewFiles:
        return forExportingPreviews(media);
    case ExportFCPXMLTogetherPreviewFiles:
        return forExportingBoth(media, protectedFiles);
    case ExportPremiereXML:
        return forExporting(media, protectedFiles, "premiere");
    case ExportFCP7XML:
        return forExporting(media, protectedFiles, "fcp7");
    case ExportCSV:
        // Videos come first, then audio, whatever the order of the selection, and images drop out.
        // Images alone give an empty result without a key, which ends the hand-off silently;
        // canHandOff keeps the CSV command disabled in that case.
        return {ofType(media, AssetType::Video) + ofType(media, AssetType::Audio)};
    }
    // Reaching this is undefined behaviour, so a new kind of hand-off needs its own case above.
    Q_UNREACHABLE();
}

} // namespace browser
