/*
 * Takes a live folder's assets out of the catalog page by page in a dispatched task, while the
 * window shows how many remain. The task gets copies of the folder and the option, and its counts
 * come back through a recipient to `showRemaining`. Each round searches the first page, deletes or
 * detaches its assets and then forgets the handled ones in the file store. An empty page ends the
 * run well; a failed search, or a page on which nothing could be handled, ends it with an alert.
 */
#include "app/live-folders/DXLiveFolderRemoveWindow.h"

#include "app/Utils/DXAlertBox.h"
#include "app/live-folders/DXLiveFolderSqlite.h"
#include "catalog-client/AssetDeletion.h"
#include "catalog-client/core/AssetOperations.h"
#include "catalog-client/core/DXAsset.h"
#include "catalog-client/core/DXLibrary.h"
#include "catalog-client/core/DXSearchManager.h"
#include "controls/Figures.h"
#include "platform/Log.h"
#include "platform/Texts.h"

using namespace client;

namespace livefolders {

namespace {

constexpr qint64 kPageLimit = 100;

/// Gives the IDs of the assets that no longer belong to the live folder.
QStringList deleteAssetsWithResult(const LibraryPtr& library, const AssetList& assets, bool wantKeepLinkedAsset,
                                   const std::function<void()>& step)
{
    // Clearing `livefolder` is also what takes a kept asset out of the search. If it stayed, the
    // next page would hold the asset again.
    const QVariantMap detached{{"islivefolder", false}, {"livefolder", ""}, {"livesubfolder", ""}};
    QStringList handled;
    for (const AssetPtr& asset : assets) {
        // The option spares only assets with a project; the others are deleted even when it is
        // set.
        const Result<> outcome = wantKeepLinkedAsset && asset->project()
                                     ? AssetOperations(library).updateAssets({asset}, detached)
                                     : AssetDeletion(library).deleteAsset(asset, false);
        if (outcome)
            handled.append(asset->id());
        else
            logLine("Can't delete asset. (LiveFolder) : %@", outcome.error());
        // Failed assets count as a step too. The next page's `totalCount` puts the figure right
        // again.
        step();
    }
    return handled;
}

Result<> liveFolderRemove(const LiveFolderPtr& folder, bool wantKeepLinkedAsset,
                          const std::function<void(qint64, qint64)>& progress)
{
    const Error failure{"LiveFolder", 1, LocalizedString("livefolder.message.cant.delete")};
    const LibraryPtr library = folder->library();
    if (!library)
        return failure;

    // Handled assets drop out of the search, so the first page always holds the next ones.
    const auto ownAssets = Predicate::compare("livefolder", Predicate::Operator::Equal, folder->id());
    // `total` keeps the highest count seen, so the bar runs on across pages. With 250 assets, the
    // first page counts down from 250 to 150, which shows as 1 - 150/250 = 0.4; the second page
    // starts at 150 while `total` is still 250.
    for (qint64 total = 0;;) {
        const auto page = DXSearchManager::sharedManager().searchAssetWithLibrary(library, ownAssets, 0, kPageLimit);
        RETURN_IF_FAILED(page);
        if (page->result.isEmpty())
            return {};
        qint64 remaining = page->totalCount;
        total = std::max(total, remaining);
        const QStringList handled =
            deleteAssetsWithResult(library, page->result, wantKeepLinkedAsset, [&] { progress(--remaining, total); });
        // One handled asset is enough to go on, since the next search then differs. With none, the
        // same page would come back for ever.
        if (handled.isEmpty())
            return failure;
        // A failure here is only logged, because the assets have already left the catalog and the
        // loop depends on the catalog alone.
        if (const Result<> forgotten =
                DXLiveFolderSqlite::sharedInstance().removeFileWithAssetIDs(handled, library->packageFolder());
            !forgotten)
            logLine("Can't delete file info in SQLite. - %@", forgotten.error());
    }
}

} // namespace

DXLiveFolderRemoveWindow::DXLiveFolderRemoveWindow(LiveFolderPtr removeLiveFolder, bool wantKeepLinkedAsset)
    : DXProgressWindow(LocalizedString("livefolder.remove.title", removeLiveFolder->name())),
      m_folder(std::move(removeLiveFolder)), m_wantKeepLinkedAsset(wantKeepLinkedAsset)
{
    setCancellable(false);
    setMessage(LocalizedString("livefolder.message.remove.preparing"));
    setStatus(LocalizedString("livefolder.message.remove.calculating"));
}

void DXLiveFolderRemoveWindow::startRemove()
{
    const auto progress = [this, window = dispatch::Recipient(this)](qint64 remaining, qint64 total) {
        window.post([=, this] { showRemaining(remaining, total); });
    };
    dispatch::run(
        this,
        [folder = m_folder, keep = m_wantKeepLinkedAsset, progress] {
            return liveFolderRemove(folder, keep, progress);
        },
        [this](const Result<>& outcome) {
            if (!outcome)
                DXAlertBox::showOKAlertBoxWithMessage(outcome.error().description);
            done(outcome ? Accepted : Rejected);
        });
}

void DXLiveFolderRemoveWindow::showRemaining(qint64 remaining, qint64 total)
{
    setMessage(LocalizedString("livefolder.message.working"));
    setStatus(LocalizedString("livefolder.message.items.to.delete", decimalString(remaining)));
    setProgress(1 - static_cast<double>(remaining) / static_cast<double>(total));
}

} // namespace livefolders
