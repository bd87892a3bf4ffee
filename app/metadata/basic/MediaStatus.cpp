/*
 * Turns facts about files, imports and preview jobs into the light, words and permitted actions
 * that the inspector shows, and mends two fields of the catalog's record. The status functions
 * test their cases in order and return at the first that fits, so moving a case changes the
 * answer. The master functions read the disk; previewStatus works from the given facts alone.
 */
#include "app/metadata/basic/MediaStatus.h"

#include "app/browser/search/AssetPresentation.h"
#include "catalog-client/core/AssetOperations.h"
#include "catalog-client/core/DXAsset.h"
#include "platform/DateNumber.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/Texts.h"

using namespace client;

namespace {

void migrateREDMetadata(const LibraryPtr& library, const AssetPtr& asset)
{
    const QVariant extra = asset->metaValue(u"extra");
    // Once red holds a value this doesn't write again, so the call can be repeated at every look.
    // The value under extra is left in place.
    if (asset->fileExtension().toLower() != "r3d" || !extra.isValid() || asset->metaValue(u"red").isValid())
        return;
    if (!AssetOperations(library).updateAssets({asset}, QVariantMap{{"red", extra}}))
        logLine("Can't migrate RED metadata.");
}

void updateModifyDate(const LibraryPtr& library, const AssetPtr& asset)
{
    const auto file = files::attributes(presentation::mountMasterPath(asset));
    // Without attributes the master can't be reached, and the recorded date stays. The dates are
    // compared as moments, so the same moment in two time zones counts as equal.
    if (!file || (asset->modifyDate().isValid() && file->modified.msecsTo(asset->modifyDate()) == 0))
        return;
    const Result<> updated = AssetOperations(library).updateAssets(
        {asset}, QVariantMap{{"modifydate", datenumber::fromDate(file->modified)}});
    // Only once the catalog has taken the date: after a failure the two still differ, and the next
    // call tries again.
    if (updated)
        asset->setModifyDate(file->modified);
    else
        logLine("Can't update modifydate metadata : %@", updated.error());
}

} // namespace

MasterStatus masterStatus(const AssetPtr& asset, const QString& downloadedPath, bool isLocalLibrary)
{
    const QString master = presentation::mountMasterPath(asset);
    const bool exists = files::exists(master);
    const std::optional<bool> found = isLocalLibrary ? std::optional(exists) : std::nullopt;
    if (exists)
        return {Light::Green, LocalizedString("meta.check.online"), master, true, false, found};
    // isOnline stays empty here, so a downloaded copy doesn't change the browser's mark for the
    // missing master.
    if (files::exists(downloadedPath))
        return {Light::Green, LocalizedString("meta.check.downloaded"), downloadedPath, true};
    // Where this computer reaches a network library through its server alone, online is what the server said.
    if (!isLocalLibrary && presentation::online(asset) == presentation::Online::Yes)
        return {Light::Green, LocalizedString("meta.check.online"), LocalizedString("meta.general.location.server")};

    const bool isImporting = asset->importStatus() == ImportStatus::Running;
    if (asset->isDuplicated() && isImporting)
        return {Light::Yellow, LocalizedString("meta.check.working"), LocalizedString("meta.general.location.working")};
    if (asset->isDuplicated() && asset->importStatus() == ImportStatus::Failed) {
        return {Light::Red, LocalizedString("meta.check.failed"),
                LocalizedString("meta.general.location.duplicate.failed")};
    }

    // A finished copy is named by its master path, if that is known. Copied from /Card/a.mov to
    // /Lib/a.mov and then lost, it shows /Lib/a.mov; while the import runs, it shows the words
    // with /Card/a.mov.
    QString location = LocalizedString("meta.general.location.from.imported", asset->importFromPath());
    if (asset->importFromPath().isEmpty())
        location = LocalizedString("meta.general.location.unknown");
    else if (!isImporting && asset->importType() == ImportType::Copy && !master.isEmpty())
        location = master;
    return {Light::Red, LocalizedString("meta.check.offline"), location,
            false,      isLocalLibrary && !isImporting,        isImporting ? std::nullopt : found};
}

MasterStatus commonMasterStatus(const AssetList& assets)
{
    // The list must not be empty. Neither result has a title, so StatusRow draws no light.
    const QString path = presentation::mountMasterPath(assets.first());
    if (std::ranges::any_of(assets,
                            [&](const AssetPtr& asset) { return presentation::mountMasterPath(asset) != path; }))
        return {.location = LocalizedString("meta.multiselected")};
    return {.location = path, .canReveal = files::exists(path)};
}

void mendRecord(const LibraryPtr& library, const AssetPtr& asset)
{
    migrateREDMetadata(library, asset);
    updateModifyDate(library, asset);
}

PreviewStatus previewStatus(const PreviewFacts& facts)
{
    // A finished job counts even if the asset's flag is not set. A file with neither may still be
    // in the making: with its job Working it gives yellow, not green.
    const bool wasMade = facts.hasPreview || facts.job == JobStatus::Done;
    if (facts.fileExists && wasMade)
        return {Light::Green, LocalizedString("inspector.preview.ready"), {}, true};
    if (facts.job == JobStatus::Waiting || facts.job == JobStatus::Working)
        return {Light::Yellow, LocalizedString("inspector.preview.working")};
    if (facts.job == JobStatus::Failed) {
        return {Light::Red, LocalizedString("inspector.preview.failed"),
                LocalizedString("inspector.info.previewjob.message.failed")};
    }
    if (!wasMade)
        return {Light::Off, LocalizedString("inspector.preview.none"), {}, facts.isLocalLibrary};
    // The missing file proves nothing here, as the library's disk is out of reach, so the preview
    // still counts as made.
    if (!facts.isMountedLibrary && !facts.isLocalLibrary) {
        return {Light::Green, LocalizedString("inspector.preview.remote"),
                LocalizedString("inspector.info.previewjob.message.must.mount")};
    }
    return {Light::Red, LocalizedString("inspector.preview.missing"),
            LocalizedString("inspector.info.previewjob.message.deleted")};
}
