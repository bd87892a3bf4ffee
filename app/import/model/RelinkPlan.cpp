/*
 * Pairs found files with the library assets they may be the master of, and carries out the pairs
 * that are ticked. The search builds one item per file and ticks its first candidate; the ticks
 * can then be changed, and totals and relinking both read them through the same selection.
 */
#include "app/import/model/RelinkPlan.h"

#include "app/import/model/CatalogMatches.h"
#include "catalog-client/core/DXAsset.h"
#include "catalog-client/import/AssetRelink.h"
#include "platform/Files.h"

using namespace client;

namespace {

QString ifExists(const QString& path)
{
    return files::exists(path) ? path : QString();
}

} // namespace

AssetList DXRelinkFileItem::selectedDuplicateItems() const
{
    AssetList ticked;
    for (const RelinkCandidate& candidate : duplicateItems) {
        if (candidate.isTicked)
            ticked << candidate.asset;
    }
    return ticked;
}

RelinkPlan RelinkPlan::search(const LibraryPtr& library, const FileItemList& files,
                              const std::function<void(qsizetype)>& progress, const CancelToken& cancel)
{
    const QList<AssetList> matches = matchingAssets(library, files, MatchScope::Relinkable, progress, cancel);
    RelinkPlan plan;
    // Items and matches share one index. Cancelling is tested before a match is read, and leaves a
    // plan with fewer items than files.
    for (qsizetype index = 0; index < files.size() && !cancel.isCancelled(); ++index) {
        DXRelinkFileItem& item = plan.items.emplace_back(DXRelinkFileItem{files[index]});
        for (const AssetPtr& asset : matches[index]) {
            const QString master = ifExists(asset->originMasterPath());
            // The preview is looked up only for an asset whose master is missing.
            const QString preview = master.isEmpty() ? ifExists(asset->previewURL().toLocalFile()) : QString();
            item.duplicateItems.append({asset, master, preview});
        }
    }
    plan.autoSelect();
    return plan;
}

void RelinkPlan::autoSelect()
{
    // Clearing first leaves at most one tick per file, whatever was ticked before.
    deselectAll();
    for (DXRelinkFileItem& item : items) {
        if (!item.duplicateItems.isEmpty())
            item.duplicateItems.first().isTicked = true;
    }
}

void RelinkPlan::deselectAll()
{
    for (DXRelinkFileItem& item : items) {
        for (RelinkCandidate& candidate : item.duplicateItems)
            candidate.isTicked = false;
    }
}

RelinkPlan::Totals RelinkPlan::totals() const
{
    Totals totals;
    for (const DXRelinkFileItem& item : items) {
        totals.size += item.fileItem->fileSize;
        // The size counts once per file, not per asset: a 5 MB file ticked for two assets adds 2
        // assets, 1 file and 5 MB.
        if (const qsizetype ticked = item.selectedDuplicateItems().size(); ticked > 0) {
            totals.tickedAssets += ticked;
            totals.tickedFiles += 1;
            totals.tickedSize += item.fileItem->fileSize;
        }
    }
    return totals;
}

RelinkPlan::Progress RelinkPlan::relink(const LibraryPtr& library, const std::function<void(Progress)>& progress,
                                        const CancelToken& cancel) const
{
    Progress state;
    const auto advance = [&](const RelinkProgress& step) {
        // An asset is counted at 0 percent, when its work begins, so the count includes the one in
        // hand. Steps with a higher percent only pass the state on.
        if (step.error)
            state.failures << *step.error;
        else if (step.percent == 0)
            ++state.processedCount;
        progress(state);
    };
    for (const DXRelinkFileItem& item : items) {
        const AssetList assets = item.selectedDuplicateItems();
        // After a cancel the remaining items are passed over, and the state returned still tells
        // what was done until then.
        if (assets.isEmpty() || cancel.isCancelled())
            continue;
        state.path = item.fileItem->path;
        AssetRelink(library).relinkAssets({assets, state.path, advance, cancel});
    }
    return state;
}
