/*
 * Carries a deletion from the question to the final signal through a chain of callbacks, each
 * holding its own copy of the node. An empty node goes from the count straight to removal; one
 * with assets is emptied first, by a sheet for projects and groups and by a hook for live folders
 * and Final Cut Pro items. A smart media box is neither counted nor emptied. Scanning of a live
 * folder stops before it is emptied and starts again if the deletion doesn't go through.
 */
#include "app/Sidebar/SidebarRemoval.h"

#include "app/Sidebar/model/DXSmartMediaBoxManager.h"
#include "app/Sidebar/model/SidebarHooks.h"
#include "app/Utils/AppProfile.h"
#include "app/Utils/DXAlertBox.h"
#include "app/Utils/DXAppData.h"
#include "app/Utils/DXStoreToManager.h"
#include "app/Window/AssetRemoval/SweepWindow.h"
#include "app/browser/search/DXSearchCache.h"
#include "app/browser/search/DXSearchResult.h"
#include "catalog-client/core/ClientError.h"
#include "catalog-client/core/DXFCPXEvent.h"
#include "catalog-client/core/DXFCPXLibrary.h"
#include "catalog-client/core/DXFCPXMulticam.h"
#include "catalog-client/core/DXLibrary.h"
#include "catalog-client/core/DXLiveFolder.h"
#include "catalog-client/core/DXProject.h"
#include "catalog-client/core/DXSearchManager.h"
#include "catalog-client/core/SearchQueries.h"
#include "platform/Log.h"
#include "platform/Texts.h"

using namespace client;

namespace {

/// The library that the node is part of, which by now may no longer be the open one.
LibraryPtr libraryOf(const SidebarNode& node)
{
    // Whether an object has library() is settled at compile time for each kind of node; the kinds
    // without it give null, which removeFromLibrary turns into an error.
    return std::visit(
        [](const auto& object) -> LibraryPtr {
            if constexpr (requires { object->library(); })
                return object->library();
            return nullptr;
        },
        node.object());
}

// A group is a DXProject as well, so code that treats groups differently has to test this before
// is<DXProject>().
bool isGroup(const SidebarNode& node)
{
    const auto project = node.as<DXProject>();
    return project && project->isGroup();
}

QString questionKeyFor(const SidebarNode& node)
{
    if (node.is<DXProject>()) {
        // Only the wording depends on this cached result, and a missing page counts as no items.
        // Whether the project must be emptied is decided by a new count after the user confirms.
        const SearchResultPtr page = DXSearchCache::sharedCache().searchResult();
        return page && page->totalSearchCount() > 0 ? "sidebar.message.want.delete.project.items"
                                                    : "sidebar.message.want.delete.project";
    }
    if (node.is<DXLiveFolder>())
        return "livefolder.do.you.want.delete";
    if (node.is<DXFCPXLibrary>())
        return "fcpxlibrary.do.you.want.delete";
    // The last key can stand for multicams alone: canRemove admits no further kinds, and
    // deleteAction words the questions for groups and smart media boxes itself.
    return node.is<DXFCPXEvent>() ? "fcpxlibrary.do.you.want.delete.event" : "fcpxlibrary.do.you.want.delete.multicam";
}

QString failureKeyFor(const SidebarNode& node)
{
    if (node.is<DXLiveFolder>())
        return "livefolder.cant.delete.livefolder";
    if (node.is<DXFCPXLibrary>())
        return "fcpxlibrary.cant.delete.fcpxlibrary";
    if (node.is<DXFCPXEvent>())
        return "fcpxlibrary.cant.delete.fcpxevent";
    // Projects, groups and smart media boxes share the general message.
    return node.is<DXFCPXMulticam>() ? "fcpxlibrary.cant.delete.fcpxmulticam" : "sidebar.message.cant.delete";
}

/// Everything in the node, and in the nodes below it.
search::Kind allItemsIn(const SidebarNode& node)
{
    // Kinds that can't be turned into a search category give an empty one.
    const search::Category category = std::visit(
        [](const auto& object) -> search::Category {
            if constexpr (std::is_constructible_v<search::Category, decltype(object)>)
                return object;
            return {};
        },
        node.object());
    // Both forms are recursive, so a node whose assets all lie in nodes below it still counts as
    // having items.
    if (isGroup(node) || node.is<DXFCPXEvent, DXFCPXMulticam>())
        return search::SubCategory{.category = category, .recursive = true};
    return search::RootCategory{.category = category, .recursive = true};
}

/// The assets of a live folder or a Final Cut Pro item that are in a project too.
search::Kind linkedItemsIn(const SidebarNode& node)
{
    using Operator = Predicate::Operator;
    const bool isLiveFolder = node.is<DXLiveFolder>();
    const char* idKey = isLiveFolder               ? "livefolder"
                        : node.is<DXFCPXLibrary>() ? "fcpx_library"
                        : node.is<DXFCPXEvent>()   ? "fcpx_event"
                                                   : "fcpx_multicam_uid";
    // All three conditions must hold. For a live folder they read: islivefolder is true,
    // livefolder equals the node's id, and the asset is in some project.
    return search::Condition{Predicate::allOf({
        Predicate::compare(isLiveFolder ? "islivefolder" : "isfcpxlibrary", Operator::Equal, true),
        Predicate::compare(idKey, Operator::Equal, node.id()),
        SearchQueries::createQueryInAnyProject(),
    })};
}

void count(const SidebarNode& node, const search::Kind& kind, const QObject* context,
           Completion<DXSearchResponse> counted)
{
    // Callers read only totalCount, so a page of one asset is enough.
    DXSearchManager::sharedManager().searchAssetWithLibrary(
        libraryOf(node), {.kind = kind, .pageLimit = 1, .useTypeFilter = false}, context, std::move(counted));
}

/// Takes the node out of its tree, and waits for that.
Result<> removeFromLibrary(const SidebarNode& node)
{
    const LibraryPtr library = libraryOf(node);
    if (!library)
        return missingParameterError();

    if (const auto project = node.as<DXProject>()) {
        // A group is removed through its root project and returns here, without the
        // DXStoreToManager step that follows for a plain project.
        if (project->isGroup())
            return project->rootProject()->removeGroup(project);
        // A failure returns at once, so the DXStoreToManager entry is given up only after the
        // project has left the tree.
        RETURN_IF_FAILED(library->projectTree().removeProject(project));
        // By now the project is gone. Returning this error would make finish report a failed
        // deletion and leave out the removed signal, so it is only logged.
        if (const Result<> forgotten = DXStoreToManager::removeProject(project); !forgotten)
            logLine("%@", forgotten.error());
        return {};
    }
    if (const auto folder = node.as<DXLiveFolder>())
        return library->liveFolderRegistry().removeLiveFolderWithPath(folder->path());
    if (const auto fcpxLibrary = node.as<DXFCPXLibrary>())
        return library->fcpxMirror().removeFCPXLibrary(fcpxLibrary);
    if (const auto event = node.as<DXFCPXEvent>()) {
        const FCPXLibraryPtr owner = event->fcpxLibrary();
        return owner ? owner->removeFCPXEvent(event) : invalidParameterError();
    }
    // Used without a null check: canRemove has let through only five kinds of node, counting
    // groups, and the others have returned above.
    const auto multicam = node.as<DXFCPXMulticam>();
    const FCPXEventPtr owner = multicam->event();
    return owner ? owner->removeFCPXMulticam(multicam) : invalidParameterError();
}

} // namespace

bool SidebarRemoval::canRemove(const SidebarNode& node)
{
    // Tested before the local check, so smart media boxes can be deleted in a library that isn't
    // local too.
    if (node.is<DXSmartMediaBox>())
        return true;
    if (!DXAppData::sharedData().isLocalLibrary())
        return false;
    // Only a live folder without a parent qualifies, and the hook must be there because
    // removeAllItems calls it to empty the folder.
    if (const auto folder = node.as<DXLiveFolder>())
        return !folder->parent() && sidebar::emptyLiveFolder.isProvided();
    if (node.is<DXFCPXLibrary, DXFCPXEvent, DXFCPXMulticam>())
        return sidebar::emptyFCPXItem.isProvided();
    return node.is<DXProject>();
}

void SidebarRemoval::deleteAction(const SidebarNode& node)
{
    if (!canRemove(node))
        return;
    if (const auto box = node.as<DXSmartMediaBox>()) {
        ask(node, "sidebar.message.want.delete.smartmediabox",
            [this, box] { finish(box, DXSmartMediaBoxManager::sharedManager().removeSmartMediaBox(box)); });
    } else if (isGroup(node)) {
        // A group is counted before the question as well, because its wording depends on the
        // number. If that count fails, the error is shown and no question follows.
        countItems(node, [this, node](bool hasItems) {
            ask(node, hasItems ? "sidebar.message.want.delete.group.items" : "sidebar.message.want.delete.group",
                // Assets may have arrived while the question was up, and nothing else would notice them.
                [this, node] { countItems(node, [this, node](bool hasAny) { proceed(node, hasAny); }); });
        });
    } else {
        ask(node, questionKeyFor(node),
            [this, node] { countItems(node, [this, node](bool hasItems) { proceed(node, hasItems); }); });
    }
}

void SidebarRemoval::ask(const SidebarNode& node, const QString& questionKey, std::function<void()> confirmed)
{
    // The chain goes on only through confirmed. Nothing has been changed yet, so stopping here
    // needs no undoing.
    DXAlertBox::confirm(LocalizedString(questionKey, node.name()), this, std::move(confirmed), AlertButton::OK,
                        LocalizedString("button.delete"));
}

void SidebarRemoval::countItems(const SidebarNode& node, std::function<void(bool)> counted)
{
    // A failed count ends the deletion. Taking it as zero would remove the node while assets may
    // still be in it.
    count(node, allItemsIn(node), this, [node, counted](const Result<DXSearchResponse>& reply) {
        if (reply)
            counted(reply->totalCount > 0);
        else
            DXAlertBox::showError(LocalizedString("sidebar.message.cant.count", node.name()), reply.error());
    });
}

void SidebarRemoval::proceed(const SidebarNode& node, bool hasItems)
{
    // Groups take the project branch too. Only live folders and Final Cut Pro items can have
    // linked items to keep.
    if (!hasItems)
        remove(node);
    else if (node.is<DXProject>())
        removeAllItems(node, false);
    else
        askToKeepLinkedItems(node);
}

void SidebarRemoval::askToKeepLinkedItems(const SidebarNode& node)
{
    count(node, linkedItemsIn(node), this, [this, node](const Result<DXSearchResponse>& reply) {
        // When the count fails there may be some, so the user is asked.
        if (reply && reply->totalCount == 0)
            return removeAllItems(node, false);
        const QString question =
            LocalizedString(node.is<DXLiveFolder>() ? "livefolder.message.want.keep.project.linked.asset"
                                                    : "fcpxlibrary.message.want.keep.project.linked.asset");
        // Both buttons go on to removeAllItems: OK passes true and keeps the linked items, Cancel
        // passes false.
        DXAlertBox::showOKCancelAlertBox(
            {.message = question, .defaultButton = AlertButton::Cancel}, this,
            [this, node](AlertAnswer answer) { removeAllItems(node, answer.button == AlertButton::OK); });
    });
}

void SidebarRemoval::removeAllItems(const SidebarNode& node, bool wantKeepLinkedItem)
{
    const auto folder = node.as<DXLiveFolder>();
    // The sheet or hook may report after this object is gone, hence the QPointer. For other kinds
    // of node folder is null and the scan is skipped.
    const auto finished = [self = QPointer(this), node, folder](bool emptied) {
        if (!self)
            return;
        if (emptied)
            return self->remove(node);
        if (folder)
            sidebar::scanLiveFolder(folder);
        emit self->interrupted(node);
    };

    if (const auto project = node.as<DXProject>()) {
        // A project's sheet isn't given wantKeepLinkedItem; proceed passes false for projects. Any
        // code but Accepted counts as not emptied.
        auto* sheet = new DXProjectRemoveWindow(project);
        sheet->begin(appWindow(), [finished](int code) { finished(code == Sheet::Accepted); });
    } else if (folder) {
        // Scanning stops first so that it can't work against the emptying. If the folder stays
        // after all, finished or finish starts it again.
        sidebar::unscanLiveFolder(folder);
        sidebar::emptyLiveFolder(folder, wantKeepLinkedItem, finished);
    } else {
        sidebar::emptyFCPXItem(node, wantKeepLinkedItem, finished);
    }
}

void SidebarRemoval::remove(const SidebarNode& node)
{
    // The first function holds just a copy of the node, so the catalog work doesn't depend on this
    // object; only the second, which reports the outcome, uses it.
    dispatch::run(
        this, [node] { return removeFromLibrary(node); },
        [this, node](const Result<>& outcome) { finish(node, outcome); });
}

void SidebarRemoval::finish(const SidebarNode& node, const Result<>& outcome)
{
    const auto folder = node.as<DXLiveFolder>();
    if (!outcome) {
        if (folder)
            sidebar::scanLiveFolder(folder); // It stays, so it must be watched again.
        return DXAlertBox::showError(LocalizedString(failureKeyFor(node), node.name()), outcome.error());
    }
    // An empty folder comes here without passing removeAllItems, so this is where its scanning
    // stops; for a folder that was emptied first, the call is a repeat.
    if (folder) {
        sidebar::forgetLiveFolderFiles(folder);
        sidebar::unscanLiveFolder(folder);
    }
    // Sent last, so listeners hear of it after the folder's cleanup, and never for a failure,
    // which has returned above.
    emit removed(node);
}
