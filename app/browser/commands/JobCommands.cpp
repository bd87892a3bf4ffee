/*
 * Runs workflows on the selected assets and asks for scans of the live folder on show. Both first
 * do a check through dispatch::run and decide in its callback, so what the callback needs is
 * captured by value beforehand. A workflow is attached to each asset and the batch is then
 * announced once. A scan goes to the provided scanner for a local library, and to the library's
 * live folder registry otherwise.
 */
#include "app/browser/commands/BrowserCommands.h"
#include "app/browser/common/SelectionCommand.h"
#include "app/browser/search/DXScanStatusUpdater.h"
#include "catalog-client/AssetWorkflows.h"
#include "catalog-client/core/DXCorvixUtil.h"
#include "catalog-client/core/DXLibrary.h"
#include "catalog-client/core/DXLiveFolder.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "workflow/DXWorkflowCriteria.h"
#include "workflow/DXWorkflowUtil.h"

using namespace client;

namespace browser {
namespace {

bool isExistEncodingActionInWorkflow(const DXWorkflowObject& workflow)
{
    // The projection compares each action's type, so one encoding action is enough.
    return std::ranges::count(workflow.actions, DXWorkflowAction::Type::Encoding, &DXWorkflowAction::actionType) > 0;
}

void addWorkflowWithID(const QString& workflowID, const AssetList& assets)
{
    for (const AssetPtr& asset : assets)
        AssetWorkflows(asset).addWorkflowWithID(workflowID);
    // Posted once, after the loop, so that the receivers find the workflow on each asset of the
    // batch.
    content::jobsQueued.post(assets);
}

// Takes its own copy of the list to shorten, so the caller can still compare the sizes.
AssetList assetsWithoutWorkflow(const QString& workflowID, AssetList assets)
{
    assets.removeIf([&](const AssetPtr& asset) { return AssetWorkflows(asset).existWorkflowWithID(workflowID); });
    return assets;
}

void runWorkflow(const DXWorkflowObject& workflow, const QObject* context)
{
    // Read when the entry is clicked, not when the menu was filled.
    const ThumbnailItemList items = content::selectedItems();
    // A workflow that encodes is refused for the whole selection unless it passes as video.
    if (isExistEncodingActionInWorkflow(workflow) && !DXSearchResult::isVideoItems(items))
        return alert("workflow.encoding.valid.for.video", workflow.name);

    const AssetList assets = DXSearchResult::assetsWithItems(items);
    dispatch::run(context, std::bind_front(assetsWithoutWorkflow, workflow.ID, assets), [=](const AssetList& fresh) {
        // Equal sizes mean that no asset has this workflow yet, so there is nothing to ask.
        if (fresh.size() == assets.size())
            return addWorkflowWithID(workflow.ID, assets);
        Alert question{.message = LocalizedString("workflow.add.exist", workflow.name)};
        // Skip makes sense only with several assets. If 2 of 5 have the workflow already, Run adds
        // it to all 5 and Skip to the 3 fresh ones. For a single asset the choice is to run it
        // again or cancel.
        if (assets.size() > 1) {
            question.okTitle = LocalizedString("workflow.button.run");
            question.otherTitle = LocalizedString("workflow.button.skip");
        }
        DXAlertBox::showOKCancelAlertBox(question, context, [=](AlertAnswer answer) {
            if (answer.button != AlertButton::Cancel)
                addWorkflowWithID(workflow.ID, answer.button == AlertButton::Other ? fresh : assets);
        });
    });
}

void fillWorkflowMenu(QMenu& menu, const QObject* context)
{
    // One small file of the user's own: quick enough to read while the menu opens.
    const auto criteria = DXWorkflowCriteria::criteriaWithWorkflowFilePath(DXWorkflowUtil::workflowPlist());
    // A file that can't be read is logged, and the menu then shows the same grey line as for an
    // empty list.
    if (!criteria)
        logLine("Can't list the workflows : %@", criteria.error());
    for (const DXWorkflowObject& workflow : criteria ? criteria->allWorkflows() : QList<DXWorkflowObject>())
        menu.addAction(menuTitle(workflow.name), [=] { runWorkflow(workflow, context); });
    if (menu.isEmpty())
        menu.addAction(LocalizedString("workflow.menu.none"))->setEnabled(false);
}

/// The text key that says why the folder can't be scanned now; null when it can. It waits.
const char* scanObstacle(const LibraryPtr& library, const LiveFolderPtr& folder)
{
    // For a network library the states are refreshed first, because the switch below reads them
    // from the folder. Otherwise the folder's path is looked up on this computer.
    if (library->isNetwork())
        library->liveFolderRegistry().updateScanStausForLiveFolders();
    else if (!files::exists(folder->path()))
        return "livefolder.message.cant.manual.scan.nopath";

    switch (folder->scanStatus()) {
    case ScanStatus::Ready:
        return "livefolder.message.cant.manual.scan.ready";
    case ScanStatus::Scanning:
        return "livefolder.message.cant.manual.scan.scanning";
    case ScanStatus::Paused:
        return "livefolder.message.cant.manual.scan.paused";
    case ScanStatus::LibraryOffline:
        return "livefolder.message.cant.manual.scan.offlinelibrary";
    case ScanStatus::FolderOffline:
        return "livefolder.message.cant.manual.scan.offlinefolder";
    // Any other state lets the scan go ahead. The keys returned are string literals, so the
    // pointer stays valid in the callback.
    default:
        return nullptr;
    }
}

// Null when the search is about something other than a live folder.
LiveFolderPtr shownLiveFolder()
{
    return DXSearchCache::sharedCache().subject<LiveFolderPtr>();
}

void manualScan(const QObject* context)
{
    // Taken before the check, so the scan concerns the folder shown at the click even if the user
    // moves on. The folder must not be null; the command's state sees to that.
    const LibraryPtr library = currentLibrary();
    const LiveFolderPtr folder = shownLiveFolder();
    dispatch::run(context, std::bind_front(scanObstacle, library, folder), [=](const char* obstacle) {
        if (obstacle)
            return alert(obstacle, folder->name());
        if (library->isLocal())
            return content::manualScanWithLiveFolder(folder);
        library->liveFolderRegistry().requestManualScanForLiveFolder(
            folder->id(), {}, context, [=](const Result<>& asked) {
                // The scan is expected only once the request has been accepted; a refusal is shown
                // with its error.
                if (asked)
                    DXScanStatusUpdater::sharedService().expectScan();
                else
                    alert("livefolder.message.cant.manual.scan.remote.error", folder->name(), asked.error());
            });
    });
}

} // namespace

void bindJobCommands(const QObject* owner)
{
    // Hidden, not just grey, unless the library is local.
    commands::bindSubmenu(
        CommandId::RunWorkflow, owner, [owner](QMenu& menu) { fillWorkflowMenu(menu, owner); },
        onSelection([](const ThumbnailItemList&) { return CommandState().shown(isLocalLibrary()); }));
    commands::bind(
        CommandId::ManualScan, owner, [owner] { manualScan(owner); },
        [] {
            // A local library needs a provided scanner, while any other kind is asked to scan by
            // itself.
            const bool hasScanner = !isLocalLibrary() || content::manualScanWithLiveFolder.isProvided();
            return selection::isBrowsing() && shownLiveFolder() && hasScanner;
        });
}

} // namespace browser
