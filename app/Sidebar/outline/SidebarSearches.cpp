/*
 * Translates in both directions between sidebar nodes and the shared search cache. Going out, the
 * kind of a node decides which search starts; a node that matches no branch leaves the current
 * search alone. Coming back, the kind and subject of the current search give the event whose count
 * it can supply. Both directions use the same offset between EventType and AssetType, so the two
 * enums have to stay in step.
 */
#include "app/Sidebar/outline/SidebarSearches.h"

#include "app/Sidebar/model/DXSmartMediaBox.h"
#include "app/browser/search/DXSearchCache.h"
#include "catalog-client/core/DXLiveFolder.h"
#include "catalog-client/core/DXProject.h"

using namespace client;

namespace sidebar {
namespace {

// The five events after All Media are the asset types, in their order.
constexpr int kFirstTypeEvent = static_cast<int>(EventType::Video);

void searchWithEvent(DXSearchCache& search, EventType type)
{
    switch (type) {
    case EventType::AllMedia:
        return search.searchWithProject(nullptr);
    case EventType::Video:
    case EventType::Audio:
    case EventType::Image:
    case EventType::Document:
    case EventType::Extra:
        // Video becomes asset type 0 and Audio 1, because the offset is the value of Video.
        return search.searchWithAssetType(static_cast<AssetType>(static_cast<int>(type) - kFirstTypeEvent));
    case EventType::Flagged:
        return search.searchFlagged();
    case EventType::Map:
        return search.searchWithMapAddress({});
    case EventType::WatchFolder:
        return search.searchWithWatchFolder();
    case EventType::Annotation:
        return search.searchWithAnnotation({});
    case EventType::LastImport:
        return search.searchWithLastImport();
    case EventType::Trash:
        return search.searchTrash();
    }
}

} // namespace

void searchWithNode(const SidebarNode& node)
{
    DXSearchCache& search = DXSearchCache::sharedCache();
    // A group and a project are the same class, as are a live folder and its subfolders, so
    // isGroup() and parent() pick the search.
    if (const auto project = node.as<DXProject>())
        project->isGroup() ? search.searchWithGroup(project) : search.searchWithProject(project);
    else if (const auto folder = node.as<DXLiveFolder>())
        folder->parent() ? search.searchWithLiveSubFolder(folder) : search.searchWithLiveFolder(folder);
    else if (const auto library = node.as<DXFCPXLibrary>())
        search.searchWithFCPXLibrary(library);
    else if (const auto fcpxEvent = node.as<DXFCPXEvent>())
        search.searchWithFCPXEvent(fcpxEvent);
    else if (const auto multicam = node.as<DXFCPXMulticam>())
        search.searchWithFCPXMulticam(multicam);
    else if (const auto event = node.as<DXEventItem>())
        searchWithEvent(search, event->eventType);
    else if (const auto box = node.as<DXSmartMediaBox>())
        search.searchWithPredicate(box->predicate());
    else if (node.isSection(SectionType::Projects))
        search.searchInProjects();
    else if (node.isSection(SectionType::LiveFolders))
        search.searchInLiveFolders();
    else if (node.isSection(SectionType::FCPXLibraries))
        search.searchInFCPXLibraries();
}

std::optional<EventType> eventCountedBySearch()
{
    const DXSearchCache& search = DXSearchCache::sharedCache();
    switch (search.searchType()) {
    case SearchKind::Project:
        // All Media is searched as a null project, so it has the same kind as a project's search.
        // A subject means that the total belongs to one project or live folder and not to All
        // Media.
        if (search.subject<ProjectPtr>() || search.subject<LiveFolderPtr>())
            return {};
        return EventType::AllMedia;
    case SearchKind::AssetType:
        // Undoes the subtraction in searchWithEvent(): asset type 1 gives Audio again.
        return static_cast<EventType>(static_cast<int>(search.subject<AssetType>()) + kFirstTypeEvent);
    case SearchKind::Flagged:
        return EventType::Flagged;
    case SearchKind::Trash:
        return EventType::Trash;
    default:
        return {};
    }
}

QStringList fcpxEventIDsIn(const SidebarNode& node)
{
    if (node.is<DXFCPXEvent>())
        return {node.id()};
    QStringList ids;
    // The section leads to its libraries and a library to its events, whose IDs are gathered in
    // order. Another kind of node, such as a multicam, adds nothing.
    if (node.is<DXFCPXLibrary>() || node.isSection(SectionType::FCPXLibraries)) {
        for (const SidebarNode& child : node.children())
            ids << fcpxEventIDsIn(child);
    }
    return ids;
}

} // namespace sidebar
