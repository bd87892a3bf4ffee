/*
 * Carries out the commands that rename, duplicate, and import or export metadata for the selected
 * items. Each one checks permission or filters the items first, then asks the user or starts the
 * work, and finishes in a callback. Callbacks therefore hold their own copies of the items, and
 * the command owner serves as the context for much of that work. Changes to assets go through the
 * changes functions or AssetOperations, and problems come back to the user as alerts.
 */
#include "app/Utils/AppProfile.h"
#include "app/Utils/DXAppData.h"
#include "app/browser/commands/BrowserCommands.h"
#include "app/browser/common/SelectionCommand.h"
#include "app/browser/search/AssetChanges.h"
#include "app/browser/search/DXAssetStatusManager.h"
#include "app/browser/search/DXMediaCountService.h"
#include "app/browser/sheets/DXRenamePanel.h"
#include "catalog-client/core/AssetOperations.h"
#include "catalog-client/core/DXAsset.h"
#include "catalog-client/core/DXLibrary.h"
#include "controls/Figures.h"
#include "metadata-kit/DXMetaNameSpaceManager.h"
#include "metadata-kit/SidecarMetaKit.h"
#include "platform/PathComponent.h"

using namespace client;

namespace browser {
namespace {

void rename(const ThumbnailItemList& selected)
{
    if (!changes::checkEditable("meta.rename.permission.deny"))
        return;
    // Names and items are built in the same order, and the new names are matched to the items by
    // position, so neither list may be filtered or sorted on its own.
    const ThumbnailItemList items = selection::generalItemsFromItems(selected);
    QStringList names;
    for (const ThumbnailItemPtr& item : items)
        names.append(item->asset()->name());

    auto* panel = new DXRenamePanel(names);
    // The panel answers after this function has returned, hence the copies. Nothing is sent if the
    // panel was cancelled or its rule would change no name.
    panel->begin(appWindow(), [panel, items, names](int code) {
        const RenameRule rule = panel->rule();
        if (code != Sheet::Accepted || !rule.changesNames())
            return;
        // Numbered names were given in the order shown, which a new search might scramble.
        changes::rename(items, rule.newNames(names), [mode = rule.mode] {
            if (mode != RenameRule::Mode::Format)
                reloadLibrary();
        });
    });
}

CommandState renameState(const ThumbnailItemList& items)
{
    // Counts the items that rename will really take: with 5 selected of which 3 are general, the
    // title says 3. With none the command is off.
    const qsizetype count = selection::generalItemsFromItems(items).size();
    if (count == 0)
        return false;
    // One asset is renamed through the same panel: a user who selected one expects the command, not a grey item.
    return CommandState().titled(count == 1 ? LocalizedString("meta.rename.menu.one")
                                            : LocalizedString("meta.rename.menu", decimalString(count)));
}

// Compares what was asked for with what was made. Of 5 wanted, 4 made gives the alert for one
// missing, and 2 made gives the alert with the number 3. An error or an empty list ends here, but
// a partial success goes on, so that the duplicates made do show up.
void duplicatesCreated(qsizetype wanted, const Result<AssetList>& created)
{
    if (!created)
        return DXAlertBox::showError(LocalizedString("item.duplicate.check.offline"), created.error());
    if (created->isEmpty())
        return alert("item.duplicate.check.offline");
    if (const qsizetype missing = wanted - created->size(); missing == 1)
        alert("item.duplicate.check.offline.one");
    else if (missing > 1)
        alert("item.duplicate.check.offline.multi", decimalString(missing));

    DXSearchResult::duplicateItems(*created);
    // Asked after the duplicates were handed on, so that the list of IDs to follow is taken from
    // the page as it stands then.
    if (const SearchResultPtr& page = DXSearchCache::sharedCache().searchResult())
        DXAssetStatusManager::sharedManager().setAssetStatusIDs(page->duplicatingStatusAssetIDs());
    DXMediaCountService::sharedService().updateAll();
}

void duplicate(const ThumbnailItemList& selected, const QObject* context)
{
    if (!DXAppData::sharedData().isCreatableLibrary())
        return alert("meta.duplicate.permission.deny", currentLibrary()->name());
    ThumbnailItemList items = selection::generalItemsFromItems(selected);
    // Assets whose import has not succeeded are left out before the request. They do not count as
    // missing later, as the number bound below is the size after this filter: 5 selected with 1
    // not imported asks for 4.
    items.removeIf(
        [](const ThumbnailItemPtr& item) { return item->asset()->importStatus() != ImportStatus::Succeeded; });
    if (items.isEmpty())
        return alert("item.duplicate.check.noitems");
    AssetOperations(currentLibrary())
        .createDuplicateAssetsWithIDs(DXSearchResult::assetIDsForItems(items), context,
                                      std::bind_front(duplicatesCreated, items.size()));
}

/// A file from elsewhere may describe an asset, but never move, rename or relink it.
std::optional<QVariantMap> knownMetadataInFile(const QString& path)
{
    // A file that can't be read and one without a single known tag both give an empty map, and so
    // the same empty result; importMetadata has one message for the two.
    QVariantMap meta = SidecarMetaKit::metaWithXMPPath(path).value_or(QVariantMap());
    meta.removeIf(
        [](const auto& entry) { return !DXMetaNameSpaceManager::sharedManager().nameSpaceWithTag(entry.key()); });
    return meta.isEmpty() ? std::nullopt : std::optional(meta);
}

// Permission is checked before the file is asked for, so nobody picks a file in vain. The command
// is bound for exactly one item, which is why the closing message can name the first.
void importMetadata(const ThumbnailItemList& items, const QObject* context)
{
    if (!changes::checkEditable("meta.change.permission.deny"))
        return;
    const auto load = [items, context](const QStringList& chosen) {
        const QString path = chosen.first();
        // The file is read in the first function; the second receives its result and applies it or
        // reports the failure.
        dispatch::run(context, std::bind_front(knownMetadataInFile, path), [=](const std::optional<QVariantMap>& meta) {
            if (!meta)
                return alert("import.xmp.cant.load", path);
            changes::setMetadata(items, *meta, [items] { alert("import.xmp.apply.ok", items.first()->imageTitle()); });
        });
    };
    chooseFiles({.title = LocalizedString("meta.import.openpanel.title"),
                 .prompt = LocalizedString("import.openpanel.app.open"),
                 .extensions = {"xmp"}},
                context, load);
}

// Needs at least one item, and writes the metadata of the first. The asset is captured by itself,
// so a selection that changes while the save panel is open makes no difference.
void exportMetadata(const ThumbnailItemList& items, const QObject* context)
{
    const AssetPtr asset = items.first()->asset();
    const auto save = [asset, context](const QStringList& chosen) {
        const QString path = chosen.first();
        dispatch::run(
            context, [=] { return SidecarMetaKit::saveXMPMeta(asset->metaDataDictionary(), path, "TrovaneDesk"); },
            [path](const Result<>& saved) {
                // Success is silent; a failure names the path that was chosen.
                if (!saved)
                    DXAlertBox::showError(LocalizedString("meta.export.cant.write", path), saved.error());
            });
    };
    chooseFiles({.kind = FileRequest::Kind::Save,
                 .title = LocalizedString("meta.export.savepanel.title"),
                 .prompt = LocalizedString("meta.export.savepanel.save"),
                 .startPath = PathComponent::reduce(asset->name() + ".xmp", "Metadata.xmp").text(),
                 .extensions = {"xmp"}},
                context, save);
}

} // namespace

// The owner is also passed on as the context of the file panels and the work behind them, except
// for Rename, which has its own panel.
void bindEditingCommands(const QObject* owner)
{
    using Items = const ThumbnailItemList&;
    bindOnSelection(CommandId::Rename, owner, rename, renameState);
    // Off in the trash, and when the selection holds nothing but live folders.
    bindOnSelection(
        CommandId::Duplicate, owner, [owner](Items items) { duplicate(items, owner); },
        [](Items items) { return !selection::isOnlyLiveFolderSelected(items) && !isShowingTrash(); });
    bindOnSelection(
        CommandId::ImportMetadata, owner, [owner](Items items) { importMetadata(items, owner); },
        [](Items items) { return items.size() == 1; });
    bindOnSelection(CommandId::ExportMetadata, owner, [owner](Items items) { exportMetadata(items, owner); });
}

} // namespace browser
