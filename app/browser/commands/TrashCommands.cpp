/*
 * Removes assets, restores them from the trash and empties the trash. Removal divides the
 * selection: records with no place to be restored to are deleted for good, and the others move to
 * the trash, in parts behind a progress sheet when there are many. The same sorting into orphans
 * gives the command its title, so the title and the deed agree. Results come back later in
 * callbacks, which update the shown items and the media counts. Where the wait could outlast the
 * current library, the library is compared again before going on.
 */
#include "app/Utils/AppProfile.h"
#include "app/Utils/TextUtilities.h"
#include "app/browser/commands/BrowserCommands.h"
#include "app/browser/common/SelectionCommand.h"
#include "app/browser/search/AssetChanges.h"
#include "app/browser/search/AssetPresentation.h"
#include "app/browser/search/DXMediaCountService.h"
#include "app/browser/sheets/DXTrashAlertBox.h"
#include "catalog-client/AssetDeletion.h"
#include "catalog-client/core/AssetOperations.h"
#include "catalog-client/core/DXAsset.h"
#include "catalog-client/core/DXLibrary.h"
#include "catalog-client/core/DXSearchManager.h"
#include "controls/DXProgressWindow.h"
#include "controls/Figures.h"
#include "platform/Log.h"

using namespace client;

namespace browser {
namespace {

/// Older servers can't delete the files that references point to.
constexpr double kLastVersionKeepingOriginals = 1.7;

/// Assets whose live folder or editor library is gone, or whose file has left its live folder, have no place to be
/// restored to, so they are deleted for good.
struct OrphanDeletion {
    // Only items whose deletion succeeded; the page and the live folder files are updated from
    // this list, so a failed item stays visible.
    ThumbnailItemList deleted;
    // Every failure is logged, but only the last one is kept to be shown, so a large batch gives
    // one alert.
    std::optional<Error> lastError;

    // Goes on after a failure, so one asset that can't be deleted doesn't hold up the others.
    void run(const LibraryPtr& library, const ThumbnailItemList& items)
    {
        for (const ThumbnailItemPtr& item : items) {
            const Result<> outcome = AssetDeletion(library).deleteAsset(item->asset(), false);
            if (outcome) {
                deleted.append(item);
                continue;
            }
            lastError = outcome.error();
            logLine(item->asset()->isLiveFolder() ? "Can't delete livefolder asset : %@"
                                                  : "Can't delete fcpx library asset : %@",
                    outcome.error());
        }
    }
};

/// `filesHaveLeft` when every item's file has left its live folder (`selection::canDeleteLiveFolderItems`).
ThumbnailItemList orphansAmong(const ThumbnailItemList& items, bool filesHaveLeft)
{
    // Records of files that have left their live folder go as a whole, even those that a project holds too.
    if (filesHaveLeft)
        return items;
    // The two lists are joined. An empty result means that nothing is deleted for good.
    return selection::canDeletedLiveFolderItems(items) + selection::canDeletedFCPXLibraryItems(items);
}

void deleteOrphans(const ThumbnailItemList& orphans, const QObject* context)
{
    const LibraryPtr library = currentLibrary();
    dispatch::run(
        context,
        [library, orphans] {
            // The job fills its own object and returns it, so no state is shared with the callback
            // that reads it.
            OrphanDeletion deletion;
            deletion.run(library, orphans);
            return deletion;
        },
        [library](const OrphanDeletion& deletion) {
            // Only records that came from live folders need this further step, and only those that
            // are really gone.
            if (const ThumbnailItemList scanned = selection::liveFolderItemsFromItems(deletion.deleted);
                !scanned.isEmpty())
                content::removeFileWithAssetIDs(DXSearchResult::assetIDsForItems(scanned), library->packageFolder());
            if (deletion.lastError)
                DXAlertBox::showError(LocalizedString("item.delete.failed"), *deletion.lastError);
            DXSearchResult::deleteItems(deletion.deleted);
            DXMediaCountService::sharedService().updateAll();
        });
}

/// Below this many items a move takes no more than a moment; above it, it goes in parts of this size behind a sheet
/// that shows how far it is and can stop it between parts.
constexpr qsizetype kTrashPart = 500;

// Ends a move made in one go, and also a move in parts when a part fails. The counts are updated
// after a failure too.
void trashDone(const ThumbnailItemList& items, const Result<>& moved)
{
    if (!moved)
        DXAlertBox::showOKAlertBoxWithMessage(moved.error().description);
    // While the trash is shown, the moved items belong on the page, so it is searched anew instead
    // of having them taken off.
    if (isShowingTrash())
        DXSearchCache::sharedCache().refresh(); // The user went to look for them meanwhile.
    else
        DXSearchResult::deleteItems(items, moved);
    DXMediaCountService::sharedService().updateAll();
}

// The state that a move in parts carries from one callback to the next. Each callback holds a
// shared pointer to it, which keeps it alive until the last part is done.
struct TrashRun {
    ThumbnailItemList items;
    // Serves both as the progress shown and as the index at which the next part starts.
    qsizetype moved = 0;
    // Turns null when the sheet is destroyed, which trashNextPart takes as a request to stop.
    QPointer<DXProgressWindow> sheet;
};

// Moves one part and calls itself from the callback, so parts never overlap. With 1200 items the
// parts are 500, 500 and 200; moved then equals 1200 and the next call finishes.
void trashNextPart(const std::shared_ptr<TrashRun>& run)
{
    const auto finish = [run] {
        if (run->sheet)
            run->sheet->accept();
        DXMediaCountService::sharedService().updateAll();
    };
    // Stops when all is moved, when the sheet is gone or when the user cancelled. Parts already
    // moved stay in the trash. An empty list ends here too, which keeps the division below from
    // having a zero divisor.
    if (run->moved >= run->items.size() || !run->sheet || run->sheet->wantCancel())
        return finish();
    run->sheet->setProgress(double(run->moved) / double(run->items.size()));
    run->sheet->setStatus(LocalizedString("item.movetotrash.progress.status", decimalString(run->moved),
                                          decimalString(run->items.size())));
    // mid() stops at the end of the list, so the last part may be shorter.
    const ThumbnailItemList part = run->items.mid(run->moved, kTrashPart);
    AssetOperations(currentLibrary())
        .moveAssetsToTrash(DXSearchResult::assetsWithItems(part), run->sheet, [run, part](const Result<>& moved) {
            run->moved += part.size();
            if (!moved) {
                // The sheet is closed before trashDone shows its alert. The parts that follow are
                // not tried.
                if (run->sheet)
                    run->sheet->accept();
                return trashDone(part, moved);
            }
            // Items leave the page part by part, unless the user has switched to the trash, where
            // they belong.
            if (!isShowingTrash())
                DXSearchResult::deleteItems(part, moved);
            trashNextPart(run);
        });
}

// Carries out the removal once it is settled what may go. filesHaveLeft makes the whole selection
// orphans, so nothing is left over for the trash.
void removeOrMoveToTrash(const ThumbnailItemList& selected, bool filesHaveLeft, const QObject* context)
{
    const ThumbnailItemList orphans = orphansAmong(selected, filesHaveLeft);
    if (!orphans.isEmpty())
        deleteOrphans(orphans, context);

    ThumbnailItemList items = selection::canMoveToTrashItems(selected);
    // An item can be on both lists. Without this it would be deleted for good and also sent to the
    // trash.
    items.removeIf([&](const ThumbnailItemPtr& item) { return orphans.contains(item); });
    if (items.isEmpty())
        return;
    // 500 items still go in one call; 501 bring up the sheet and go as 500 and 1.
    if (items.size() <= kTrashPart) {
        AssetOperations(currentLibrary())
            .moveAssetsToTrash(DXSearchResult::assetsWithItems(items), context,
                               [items](const Result<>& moved) { trashDone(items, moved); });
        return;
    }
    const auto run = std::make_shared<TrashRun>(TrashRun{.items = items});
    run->sheet = new DXProgressWindow(LocalizedString("item.movetotrash.progress.title"));
    run->sheet->setMessage(LocalizedString("item.movetotrash.progress.message", decimalString(items.size())));
    run->sheet->setCancellable(true);
    // The sheet has to exist before the first part, because trashNextPart gives up when there is
    // none.
    run->sheet->begin(appWindow());
    trashNextPart(run);
}

// Declared early because moveToTrash asks for the state again after it has looked for the files.
CommandState moveToTrashState(const ThumbnailItemList& items);

void moveToTrash(const ThumbnailItemList& selected, const QObject* context)
{
    if (!changes::checkEditable("meta.movetotrash.permission.deny"))
        return;
    // False means that the selection is not made up wholly of records whose files have left, so no
    // second look at the disk is needed.
    if (!selection::canDeleteLiveFolderItems(selected))
        return removeOrMoveToTrash(selected, false, context);
    // The browser found the files gone when it last looked. Before their records go for good, the files are looked for
    // once more, away from the window: a live folder may lie on a slow disk or across the network.
    const LibraryPtr library = currentLibrary();
    dispatch::run(
        context, [selected] { return selection::liveFolderItemsWithFile(selected); },
        [selected, library, context](const ThumbnailItemList& present) {
            // The library was changed during the look at the files, and these items belong to the
            // former one, so nothing is removed.
            if (library != currentLibrary())
                return;
            // Not one file was found, which confirms that all the records may go for good.
            if (present.isEmpty())
                return removeOrMoveToTrash(selected, true, context);
            // A file that is back keeps its record, and the selection goes as Remove would take it now, if it may.
            for (const ThumbnailItemPtr& item : present) {
                presentation::setOnline(item->asset(), true);
                NOTI_SEARCH_ITEM_ONLINE_CHECKED.post(item);
            }
            // Marking items online can change the answer, so the state is worked out anew. The
            // flag is false now: records are sorted one by one and no longer deleted as a whole.
            if (moveToTrashState(selected).enabled)
                removeOrMoveToTrash(selected, false, context);
        });
}

/// What removing these items comes to; null when there is nothing to remove them from.
const char* removalTitleKey(const ThumbnailItemList& items)
{
    // The order of the tests decides the title for a mixed selection: one general item is enough
    // for the general title, and orphans come before items linked to a project.
    if (!selection::generalItemsFromItems(items).isEmpty())
        return "item.movetotrash.generalitem";
    if (!orphansAmong(items, selection::canDeleteLiveFolderItems(items)).isEmpty())
        return "item.movetotrash.orphaneditem";
    const bool hasLiveFolderLink = selection::isExistLinkedLiveFolderWithProject(items);
    const bool hasFCPXLink = selection::isExistLinkedFCPXLibraryWithProject(items);
    // No general item, no orphan and no item that a project holds: the null makes moveToTrashState
    // hide the command.
    if (!hasLiveFolderLink && !hasFCPXLink)
        return nullptr;
    if (selection::isOnlyLiveFolderSelected(items))
        return "item.movetotrash.livefolderitem";
    // Without any live folder item the linked ones come from an editor library; otherwise the
    // selection is mixed and gets the common title.
    return selection::liveFolderItemsFromItems(items).isEmpty() ? "item.movetotrash.fcpxlibraryitem"
                                                                : "item.movetotrash.linkeditem";
}

/// A live folder or an editor's library is a mirror of something else, from which nothing can be taken here.
bool mayRemoveFromHere()
{
    const DXSearchCache& search = DXSearchCache::sharedCache();
    const bool isMirror = search.subject<LiveFolderPtr>() || search.subject<FCPXLibraryPtr>() ||
                          search.subject<FCPXEventPtr>() || search.subject<FCPXMulticamPtr>() ||
                          search.searchType() == SearchKind::FCPXAnnotation;
    return !isMirror && !isShowingTrash();
}

CommandState moveToTrashState(const ThumbnailItemList& items)
{
    const char* key = removalTitleKey(items);
    // A live folder shows what it holds; records of files that have left it may go from there too.
    const bool isMirrorSync = !isShowingTrash() && selection::canDeleteLiveFolderItems(items);
    // Files that have left a live folder lift the ban on removing from a mirror, but not the one
    // that applies while the trash is shown.
    return key ? CommandState(isMirrorSync || mayRemoveFromHere()).titled(LocalizedString(key))
               : CommandState(false).shown(false);
}

// Picks the message by the number of assets that the error names: none shows the error's own text,
// several show their number, and one shows its name if the asset is on the current page. The page
// may be null, and then the asset counts as not found.
void reportRestoreFailure(const Error& error)
{
    const QStringList failed = failedAssetIDs(error);
    const SearchResultPtr& page = DXSearchCache::sharedCache().searchResult();
    if (failed.isEmpty())
        DXAlertBox::showOKAlertBoxWithMessage(error.description);
    else if (failed.size() > 1)
        alert("item.restore.failed.multi", decimalString(failed.size()));
    else if (const AssetPtr asset = page ? page->assetWithAssetID(failed.first()) : nullptr)
        alert("item.restore.failed.one", asset->name());
    else
        alert("item.restore.failed.one.notfound");
}

void restore(const ThumbnailItemList& items, const QObject* context)
{
    if (!changes::checkEditable("meta.restore.permission.deny"))
        return;
    AssetOperations(currentLibrary())
        .restoreAssets(DXSearchResult::assetsWithItems(items), context, [items](const Result<>& restored) {
            if (!restored)
                reportRestoreFailure(restored.error());
            // Runs after a failure as well and is given the result along with the items. The
            // counts are updated in both cases.
            DXSearchResult::updateItems(items, restored);
            DXMediaCountService::sharedService().updateAll();
        });
}

struct TrashContent {
    qint64 count = 0;
    // Part of count, and left at 0 when the server can't delete the originals, so emptyTrash then
    // asks the plain question.
    qint64 deletableReferences = 0;
};

// Makes two searches, of which only the totals and the version are used. With 40 assets in the
// trash, 12 of them references, a newer server gives {40, 12} and one at version 1.7 gives {40,
// 0}. If either search fails, its error is returned.
Result<TrashContent> countTrash(const LibraryPtr& library)
{
    const auto count = [&](const QVariantMap& values) {
        return DXSearchManager::sharedManager().searchAssetWithLibrary(library, values, SearchOperator::And, 0, 1);
    };
    const auto all = count({{"trash", true}});
    RETURN_IF_FAILED(all);
    const auto references = count({{"importtype", static_cast<int>(ImportType::Reference)}, {"trash", true}});
    RETURN_IF_FAILED(references);
    // The comparison is strict, so 1.7 itself still counts as a version that keeps originals.
    const bool mayDeleteOriginals = versionWithString(references->version) > kLastVersionKeepingOriginals;
    return TrashContent{all->totalCount, mayDeleteOriginals ? references->totalCount : 0};
}

// Deleting originals takes two confirmations. Accepting the first sheet empties the trash without
// them; its button for originals opens a second sheet, and only accepting that passes true. Any
// other answer leaves the trash as it is.
void askAboutOriginals(qint64 referenceCount)
{
    (new DXTrashAlertBox)->begin(appWindow(), [referenceCount](int code) {
        if (code == Sheet::Accepted)
            content::showWithEmptyTrash(false);
        if (code != DXTrashAlertBox::kDeleteOriginals)
            return;
        (new DXTrashAlertBox2(referenceCount))->begin(appWindow(), [](int confirmation) {
            if (confirmation == Sheet::Accepted)
                content::showWithEmptyTrash(true);
        });
    });
}

void emptyTrash(const QObject* context)
{
    const LibraryPtr library = currentLibrary();
    dispatch::run(context, std::bind_front(countTrash, library), [=](const Result<TrashContent>& trash) {
        // Counting takes time. Meanwhile the library may have been changed, or another sheet may
        // have opened on the window, and then the question is dropped without a message.
        if (library != currentLibrary() || Sheet::isAttachedTo(appWindow()))
            return;
        if (!trash)
            return alert("empty.trash.response.error", trash.error());
        if (trash->count == 0)
            return alert("empty.trash.trashcan.empty");
        // Asked before the plain confirmation, because only here is there a choice about the files
        // that references point to.
        if (trash->deletableReferences > 0)
            return askAboutOriginals(trash->deletableReferences);
        DXAlertBox::confirm(
            LocalizedString("item.want.empty.trash"), context, [] { content::showWithEmptyTrash(false); },
            AlertButton::OK, LocalizedString("button.trash"));
    });
}

} // namespace

void bindTrashCommands(const QObject* owner, const QWidget* results)
{
    using Items = const ThumbnailItemList&;
    bindOnSelection(
        CommandId::MoveToTrash, owner, [owner](Items items) { moveToTrash(items, owner); }, moveToTrashState);
    // The Delete key takes the same path as the menu command. While a text field has the focus it
    // is disabled, so that the key edits the text instead of removing assets.
    commands::bindInFocus(
        CommandId::Delete, results, [] { commands::run(CommandId::MoveToTrash); },
        [] {
            return commands::state(CommandId::MoveToTrash).enabled &&
                   !qobject_cast<QLineEdit*>(commands::focusWidget());
        });
    bindOnSelection(
        CommandId::Restore, owner, [owner](Items items) { restore(items, owner); },
        [](Items) { return isLocalLibrary() && isShowingTrash(); });
    commands::bind(
        CommandId::EmptyTrash, owner, [owner] { emptyTrash(owner); },
        [] {
            return CommandState(isLocalLibrary() && selection::isBrowsing())
                .shown(content::showWithEmptyTrash.isProvided());
        });
}

} // namespace browser
