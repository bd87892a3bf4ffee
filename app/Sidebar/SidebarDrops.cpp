/*
 * Handles drags that start in the sidebar or end on it. A dragged node travels as its ID under a
 * type for its kind, and is looked up again in the open library when it is over a row or dropped.
 * `validateDrop` decides what a place takes, and `acceptDrop` goes through the same kinds in the
 * same order: nodes, assets, FCPXML, then files. It relies on that validation and does not repeat
 * it, but editing rights are checked at the drop, where an alert can explain a refusal.
 */
#include "app/Sidebar/SidebarDrops.h"

#include "app/Sidebar/model/DXSmartMediaBoxManager.h"
#include "app/Sidebar/model/SidebarHooks.h"
#include "app/Utils/DXAlertBox.h"
#include "app/Utils/DXAppData.h"
#include "app/Utils/DXCorvixAction.h"
#include "app/Utils/PasteboardTypes.h"
#include "app/browser/search/DXMediaCountService.h"
#include "app/browser/search/DXSearchCache.h"
#include "app/browser/search/DXSearchResult.h"
#include "catalog-client/core/AssetOperations.h"
#include "catalog-client/core/DXAsset.h"
#include "catalog-client/core/DXFCPXEvent.h"
#include "catalog-client/core/DXFCPXLibrary.h"
#include "catalog-client/core/DXLibrary.h"
#include "catalog-client/core/DXProject.h"
#include "controls/DXSlateDragDropButton.h"
#include "platform/Log.h"
#include "platform/PropertyList.h"
#include "platform/Texts.h"

using namespace client;

namespace {

// Assets from any of these can go to a project; the trash takes the first type alone.
const QStringList kAssetTypes{pasteboard::kAsset, pasteboard::kLiveFolderAsset, pasteboard::kFCPXLibraryAsset};

LibraryPtr library()
{
    return DXAppData::sharedData().currentLibrary();
}

/// Shows the alert once the drag has ended, and answers the drop with no.
bool refuse(const QString& message)
{
    // An alert opened inside the drop handler would run while the drag is still in progress, hence
    // the later turn.
    dispatch::onMain([message] { DXAlertBox::showOKAlertBoxWithMessage(message); });
    return false;
}

bool mayEdit(const QString& denialKey)
{
    // The alert is a side effect of `refuse`, which runs only when the library is not editable.
    return DXAppData::sharedData().isEditableLibrary() || refuse(LocalizedString(denialKey));
}

// An empty type means that the node cannot be dragged. `mayMove` uses the same answer, so a kind
// added here also needs a branch in `draggedNode` and in `moveNode`.
QString pasteboardTypeOf(const SidebarNode& node)
{
    if (const auto project = node.as<DXProject>())
        return project->isGroup() ? pasteboard::kGroup : pasteboard::kProject;
    if (node.is<DXSmartMediaBox>())
        return pasteboard::kSmartMediaBox;
    // From here on the kinds need a local library; projects and smart media boxes above can be
    // dragged in any.
    if (!DXAppData::sharedData().isLocalLibrary())
        return {};
    if (node.is<DXFCPXLibrary>())
        return pasteboard::kFCPXLibrary;
    if (node.is<DXFCPXEvent>())
        return pasteboard::kFCPXEvent;
    return node.is<DXFCPXMulticam>() ? pasteboard::kFCPXMulticam : QString();
}

bool holdsAssets(const QMimeData& data)
{
    return std::ranges::any_of(kAssetTypes, [&](const QString& type) { return data.hasFormat(type); });
}

/// Those of the result page that are being dragged as one of these types.
AssetList draggedAssets(const QMimeData& data, const QStringList& types)
{
    QStringList ids;
    for (const QString& type : types) {
        // Data that cannot be parsed adds no IDs and does not stop the other types from being
        // read.
        if (data.hasFormat(type))
            ids << plist::parse(data.data(type)).valueOr({}).toStringList();
    }
    // One drag may list an asset under several types: A, B and B, C become A, B, C, so that B is
    // moved once.
    ids.removeDuplicates();

    // IDs are resolved against the current result page. With no page the list is empty, and the
    // callers answer the drop with no.
    const SearchResultPtr page = DXSearchCache::sharedCache().searchResult();
    const AssetList assets = page ? page->assetsForAssetIDs(ids) : AssetList();
    if (assets.isEmpty())
        logLine(ids.isEmpty() ? "assetIDs is nil or empty" : !page ? "searchresult is nil" : "assets is nil");
    return assets;
}

/// Reports a failed move of assets, and tells the page that is on screen by then.
Completion<> updatingPage(const AssetList& assets, void (*update)(const ThumbnailItemList&, const Result<>&))
{
    // The update is called after a failure too, and is given the outcome to tell the two cases
    // apart.
    return [assets, update](const Result<>& outcome) {
        if (!outcome)
            DXAlertBox::showOKAlertBoxWithMessage(outcome.error().description);
        if (const SearchResultPtr page = DXSearchCache::sharedCache().searchResult())
            update(page->thumbnailItemsWithAssets(assets), outcome);
    };
}

bool takesFCPXML(const SidebarNode& target)
{
    // A handler must be provided before the drop is allowed, because `acceptFCPXXMLDrop` calls it
    // without asking.
    if (target.is<DXLiveFolder>())
        return sidebar::dragFCPXXMLInLiveFolder.isProvided();
    return target.isSection(SectionType::FCPXLibraries) && DXAppData::sharedData().isLocalLibrary() &&
           sidebar::dragFCPXXMLInFCPXLibraries.isProvided();
}

bool takesFCPXMLFile(const QMimeData& data, const SidebarNode& target)
{
    return takesFCPXML(target) && !pasteboard::fcpxmlFile(data).isEmpty();
}

bool acceptFCPXXMLDrop(const QMimeData& data, const SidebarNode& target)
{
    // Validation lets through a live folder or the FCPX libraries section, so a target that is no
    // folder is the section.
    const auto folder = target.as<DXLiveFolder>();
    return folder ? sidebar::dragFCPXXMLInLiveFolder(data, folder) : sidebar::dragFCPXXMLInFCPXLibraries(data);
}

bool acceptFilesDrop(const QStringList& paths, const ProjectPtr& project)
{
    if (!DXAppData::sharedData().isCreatableLibrary())
        return refuse(LocalizedString("meta.upload.permission.deny"));
    // The import starts on a later turn, when the drop has been answered. Paths and project are
    // captured by value, as the mime data belongs to the drag.
    dispatch::onMain([paths, project] { DXCorvixAction::importOptionActionWithURLs(paths, project); });
    return true;
}

} // namespace

std::unique_ptr<QMimeData> SidebarDrops::pasteboardWriterForItem(const SidebarNode& node) const
{
    const QString type = pasteboardTypeOf(node);
    if (type.isEmpty())
        return nullptr;
    auto data = std::make_unique<QMimeData>();
    // The ID alone is stored, so the node is found afresh at the drop and reflects any change made
    // during the drag.
    data->setData(type, node.id().toUtf8());
    return data;
}

// An empty optional means that the data holds none of the node types, which sends the callers on
// to assets, FCPXML and files.
std::optional<SidebarNode> SidebarDrops::draggedNode(const QMimeData& data) const
{
    const auto id = [&](const QString& type) { return QString::fromUtf8(data.data(type)); };
    // Groups are projects too, so both types are looked up in the same way.
    for (const QString& type : {pasteboard::kProject, pasteboard::kGroup}) {
        if (data.hasFormat(type))
            return library()->projectWithID(id(type));
    }
    if (data.hasFormat(pasteboard::kFCPXLibrary))
        return library()->fcpxLibraryWithID(id(pasteboard::kFCPXLibrary));
    if (data.hasFormat(pasteboard::kFCPXEvent))
        return library()->fcpxEventWithID(id(pasteboard::kFCPXEvent));
    if (data.hasFormat(pasteboard::kFCPXMulticam))
        return library()->fcpxMulticamWithID(id(pasteboard::kFCPXMulticam));
    if (data.hasFormat(pasteboard::kSmartMediaBox))
        return DXSmartMediaBoxManager::sharedManager().smartMediaBoxWithID(id(pasteboard::kSmartMediaBox));
    return std::nullopt;
}

bool SidebarDrops::mayMove(const SidebarNode& node, const DropPlace& place) const
{
    // A group may change its parent, but stays under the same root project and cannot go into a
    // group found inside itself, which would cut the branch off from the tree.
    if (const auto group = node.as<DXProject>(); group && group->isGroup()) {
        const auto target = place.target.as<DXProject>();
        return target && target->rootProject() == group->rootProject() && !group->groupWithID(target->id());
    }
    // Everything else only changes its place among its siblings.
    return !pasteboardTypeOf(node).isEmpty() && !place.isOnRow() && place.target == m_outline.parentOf(node);
}

Qt::DropAction SidebarDrops::validateDrop(const QMimeData& data, const DropPlace& place) const
{
    const auto moveIf = [](bool allowed) { return allowed ? Qt::MoveAction : Qt::IgnoreAction; };
    // Must come before `draggedNode`, which uses the library without a check.
    if (!library())
        return Qt::IgnoreAction;
    // A node is settled here, whether it may move or not, so it is never taken for one of the
    // kinds below.
    if (const auto node = draggedNode(data))
        return moveIf(mayMove(*node, place));
    // Between rows only nodes can be dropped; the other kinds need a row as their target.
    if (!place.isOnRow())
        return Qt::IgnoreAction;

    const bool onProject = place.target.is<DXProject>();
    // The trash wants plain assets: a drag that carries only live folder or FCPX library assets is
    // accepted on projects and nowhere else.
    if (holdsAssets(data))
        return moveIf(onProject || (place.target.isEvent(EventType::Trash) && data.hasFormat(pasteboard::kAsset)));
    if (data.hasFormat(pasteboard::kFCPXML))
        return moveIf(takesFCPXML(place.target));
    // A file holding FCPXML is tested before ordinary files, so that a target that takes FCPXML
    // gets it as such and not as media to import.
    if (takesFCPXMLFile(data, place.target))
        return Qt::CopyAction;
    const bool imports = onProject && DXCorvixAction::importOptionActionWithURLs.isProvided();
    return imports && !localPaths(&data).isEmpty() ? Qt::CopyAction : Qt::IgnoreAction;
}

bool SidebarDrops::acceptDrop(const QMimeData& data, const DropPlace& place)
{
    const auto project = place.target.as<DXProject>();
    if (const auto node = draggedNode(data))
        return moveNode(*node, place);
    // Validation allowed only a project or the trash for assets, so having no project means the
    // trash.
    if (holdsAssets(data))
        return project ? moveAssetsToProject(data, project) : moveAssetsToTrash(data);
    if (data.hasFormat(pasteboard::kFCPXML) || takesFCPXMLFile(data, place.target))
        return acceptFCPXXMLDrop(data, place.target);
    return acceptFilesDrop(localPaths(&data), project);
}

bool SidebarDrops::moveNode(const SidebarNode& node, const DropPlace& place)
{
    // Shared by all the moves below. On success the trees are refreshed first, so that the node
    // has its new row when the path to it is expanded.
    const Completion<> moved = [this, node](const Result<>& outcome) {
        if (!outcome)
            return DXAlertBox::showError(LocalizedString("sidebar.message.cant.move", node.name()), outcome.error());
        sidebar::sidebarUpdate();
        m_outline.expandPathItems(node);
    };

    // For nodes other than groups this is a place among siblings, since `mayMove` turns down drops
    // on a row and under another parent. That also makes the casts of the target below hold.
    const int index = place.childIndex;
    if (const auto project = node.as<DXProject>()) {
        if (!mayEdit("meta.projectgroup.permission.deny"))
            return false;
        if (project->isGroup())
            return moveGroup(project, place, moved);
        library()->projectTree().moveItem(project, index, this, moved);
    } else if (const auto fcpxLibrary = node.as<DXFCPXLibrary>()) {
        library()->fcpxMirror().moveFCPXLibrary(fcpxLibrary, index, this, moved);
    } else if (const auto event = node.as<DXFCPXEvent>()) {
        place.target.as<DXFCPXLibrary>()->moveFCPXEvent(event, index, this, moved);
    } else if (const auto multicam = node.as<DXFCPXMulticam>()) {
        place.target.as<DXFCPXEvent>()->moveFCPXMulticam(multicam, index, this, moved);
    } else {
        // This move is done at once, so the completion is called directly with its result.
        moved(DXSmartMediaBoxManager::sharedManager().moveItem(node.as<DXSmartMediaBox>(), index));
    }
    // True means that the move was started. A later failure is shown by the completion, as the
    // drop has been answered by then.
    return true;
}

bool SidebarDrops::moveGroup(const ProjectPtr& group, const DropPlace& place, Completion<> moved)
{
    const ProjectPtr parent = group->parent();
    const ProjectPtr target = place.target.as<DXProject>();
    // A root project has no parent to be moved from, and a group dropped on the parent it already
    // has would go nowhere.
    if (!parent || (parent == target && place.isOnRow()))
        return false;
    // The name is compared only when the parent changes: among its own siblings the group would
    // find itself and every reordering would be refused.
    if (parent != target && target->isExistNameInChildGroups(group->name()))
        return refuse(LocalizedString("sidebar.message.existgroup"));

    // On a row the group goes to the end: a target with 3 child groups gives index 3. Between rows
    // it takes the place shown during the drag.
    const int index = place.isOnRow() ? static_cast<int>(target->childGroups().size()) : place.childIndex;
    // A null target tells the old parent that the group stays with it and only its position
    // changes.
    parent->moveItem(group, index, parent == target ? nullptr : target, this, std::move(moved));
    return true;
}

bool SidebarDrops::moveAssetsToProject(const QMimeData& data, const ProjectPtr& project)
{
    // The denial message differs for groups and projects, though the permission asked is the same.
    if (!mayEdit(project->isGroup() ? "meta.movetogroup.permission.deny" : "meta.movetoproject.permission.deny"))
        return false;
    const AssetList assets = draggedAssets(data, kAssetTypes);
    if (assets.isEmpty())
        return false;
    // Out of the trash, they count among all media and their types again.
    const bool leavesTrash = std::ranges::any_of(assets, &DXAsset::isDeleted);
    // The page is not looked up here but when the move ends, so a search made in the meantime is
    // the one that is updated.
    const Completion<> update = updatingPage(assets, DXSearchResult::updateItems);
    // `leavesTrash` was worked out before the move, because afterwards the assets may no longer be
    // marked as deleted.
    AssetOperations(library()).moveAssets(assets, project, this, [update, leavesTrash](const Result<>& outcome) {
        update(outcome);
        if (leavesTrash)
            DXMediaCountService::sharedService().updateAll();
    });
    return true;
}

bool SidebarDrops::moveAssetsToTrash(const QMimeData& data)
{
    if (!mayEdit("meta.movetotrash.permission.deny"))
        return false;
    // Reads the same single type that `validateDrop` asks for on the trash, so assets of other
    // types in the same drag are left alone.
    const AssetList assets = draggedAssets(data, {pasteboard::kAsset});
    if (assets.isEmpty())
        return false;
    if (assets.first()->isDeleted()) {
        logLine("asset already is deleted");
        return false;
    }
    // The page is told through `deleteItems` here, where a move to a project uses `updateItems`.
    AssetOperations(library()).moveAssetsToTrash(assets, this, updatingPage(assets, DXSearchResult::deleteItems));
    return true;
}
