/*
 * Gives the different objects behind sidebar rows one common interface: identity, name, icon, path
 * and children. A node holds one object in a variant, and each method either visits it with a set
 * of lambdas or asks for particular types in turn. Events take their titles and icons from a
 * table, and live folders take icon and colour from their scan status. The empty node is valid
 * everywhere and answers with empty values.
 */
#include "app/Sidebar/model/SidebarNode.h"

#include "app/Sidebar/model/DXSmartMediaBox.h"
#include "catalog-client/core/DXFCPXEvent.h"
#include "catalog-client/core/DXFCPXLibrary.h"
#include "catalog-client/core/DXFCPXMulticam.h"
#include "catalog-client/core/DXLiveFolder.h"
#include "catalog-client/core/DXProject.h"
#include "controls/Look.h"
#include "platform/Texts.h"

using namespace client;

namespace {

// The value of an `EventType` is the index into the table below, so a new event needs its row at
// the matching place.
struct EventLook {
    const char* titleKey;
    const char* iconName;
};

/// In the order of `EventType`.
constexpr EventLook kEvents[] = {
    {"sidebar.event.allmedia", "collection"},
    {"sidebar.event.videos", "film"},
    {"sidebar.event.audios", "music-note-beamed"},
    {"sidebar.event.images", "image"},
    {"sidebar.event.documents", "file-earmark-text"},
    {"sidebar.event.extrafiles", "paperclip"},
    {"sidebar.event.flagged", "flag"},
    {"sidebar.event.map", "geo-alt"},
    {"sidebar.event.watchfolder", "eye"},
    {"sidebar.event.annotation", "chat-square-text"},
    {"sidebar.event.lastimport", "clock-history"},
    {"sidebar.event.trash", "trash3"},
};

/// In the order of `SidebarNode::Object`.
constexpr const char* kKindCodes[] = {"", "I", "P", "L", "FL", "FE", "FM", "E", "S", "D"};
// Catches a kind added without a code, but not a wrong order. The codes are part of the stored
// keys, so changing one makes the rows saved under it unrecognizable.
static_assert(std::size(kKindCodes) == std::variant_size_v<SidebarNode::Object>);

// Merges several lambdas into one overloaded visitor. A lambda that names the held type wins over
// one that takes `const auto&`, which thus serves as the fallback.
template <typename... Cases>
struct Match : Cases... {
    using Cases::operator()...;
};

// Lets `Match{…}` deduce its case types from the lambdas it is given.
template <typename... Cases>
Match(Cases...) -> Match<Cases...>;

template <typename T>
QList<SidebarNode> nodes(const QList<std::shared_ptr<T>>& objects)
{
    return {objects.begin(), objects.end()};
}

struct StatusLook {
    const char* iconName;
    QColor color;
};

// Icon and colour come from one place so that they can't disagree. Statuses not named here get a
// plain linked folder, and their invalid colour means no tint.
StatusLook imageFromScanStatus(ScanStatus status)
{
    switch (status) {
    case ScanStatus::Scanning:
    case ScanStatus::Paused:
        return {"arrow-repeat", look::colors().warning};
    case ScanStatus::Normal:
        return {"folder-check", look::colors().success};
    case ScanStatus::Error:
        return {"exclamation-triangle", look::colors().danger};
    case ScanStatus::FolderOffline:
        return {"folder-x", look::colors().danger};
    default:
        return {"folder-symlink", {}};
    }
}

} // namespace

QString titleWithEvent(EventType type)
{
    // The value is used as an index unchecked, so it must be one of the table's twelve.
    return LocalizedString(kEvents[static_cast<int>(type)].titleKey);
}

QString imageWithEvent(EventType type)
{
    return kEvents[static_cast<int>(type)].iconName;
}

bool SidebarNode::isSection(SectionType type) const
{
    const auto section = as<DXSidebarItem>();
    return section && section->type == type;
}

bool SidebarNode::isEvent(EventType type) const
{
    const auto event = as<DXEventItem>();
    return event && event->eventType == type;
}

QString SidebarNode::id() const
{
    // The last case covers the catalog's own objects: projects, live folders, and Final Cut Pro
    // libraries, events and multicam clips. All of them bring their own ID.
    return std::visit(
        Match{[](std::monostate) { return QString(); },
              [](const SidebarItemPtr& section) { return QString::number(static_cast<int>(section->type)); },
              [](const EventItemPtr& event) { return QString::number(static_cast<int>(event->eventType)); },
              [](const SmartMediaBoxPtr& box) { return box->uniqueID; },
              [](const SidebarDevicePtr& device) { return device->UUIDString; },
              [](const auto& node) { return node->id(); }},
        m_object);
}

QString SidebarNode::key() const
{
    // IDs are distinct only within a kind: the Events section and the event with value 3 both have
    // "3", but their keys are "I 3" and "E 3". The parentheses matter, because adding the blank to
    // the `const char*` first would move the pointer instead of joining text.
    return kKindCodes[m_object.index()] + (' ' + id());
}

QString SidebarNode::name() const
{
    return std::visit(Match{[](std::monostate) { return QString(); },
                            [](const SidebarItemPtr& section) { return section->title; },
                            [](const EventItemPtr& event) { return event->title; },
                            [](const SmartMediaBoxPtr& box) { return box->name; },
                            [](const SidebarDevicePtr& device) { return device->name; },
                            [](const auto& node) { return node->name(); }},
                      m_object);
}

QString SidebarNode::iconName() const
{
    // A node holds a single type, so the order of these tests doesn't affect the result. Sections
    // and the empty node match none and reach the empty name at the end.
    if (const auto project = as<DXProject>())
        return project->isGroup() ? "folder2" : "briefcase";
    if (const auto folder = as<DXLiveFolder>())
        return imageFromScanStatus(folder->scanStatus()).iconName;
    if (const auto multicam = as<DXFCPXMulticam>())
        return multicam->multicamType() == MulticamType::SyncClip ? "link-45deg" : "camera-reels";
    if (const auto event = as<DXEventItem>())
        return imageWithEvent(event->eventType);
    if (const auto device = as<SidebarDevice>())
        return device->iconName;
    if (is<DXFCPXLibrary>())
        return "grid";
    if (is<DXFCPXEvent>())
        return "star";
    return is<DXSmartMediaBox>() ? "funnel" : "";
}

QColor SidebarNode::iconColor() const
{
    const auto folder = as<DXLiveFolder>();
    return folder ? imageFromScanStatus(folder->scanStatus()).color : QColor();
}

QIcon SidebarNode::icon() const
{
    const QString name = iconName();
    // Without a name there is nothing to look up, and a null icon is returned.
    return name.isEmpty() ? QIcon() : look::icon(name, iconColor());
}

QString SidebarNode::path() const
{
    if (const auto folder = as<DXLiveFolder>())
        return folder->path();
    // Going through a node covers an event without a library, since a null pointer makes an empty
    // node and that has an empty path.
    if (const auto event = as<DXFCPXEvent>())
        return SidebarNode(event->fcpxLibrary()).path();
    const auto library = as<DXFCPXLibrary>();
    return library ? library->path() : QString();
}

QList<SidebarNode> SidebarNode::children() const
{
    // A section returns the rows it was last filled with. The other kinds read their object's
    // current lists at each call, so changes below the top level show without filling the section
    // again. Multicam clips, events of the fixed list, boxes, devices and the empty node are
    // leaves.
    return std::visit(Match{[](const SidebarItemPtr& section) { return section->childItems; },
                            [](const ProjectPtr& project) { return nodes(project->childGroups()); },
                            [](const LiveFolderPtr& folder) { return nodes(folder->subFolders()); },
                            [](const FCPXLibraryPtr& library) { return nodes(library->events()); },
                            [](const FCPXEventPtr& event) { return nodes(event->multicamItems()); },
                            [](const auto&) { return QList<SidebarNode>(); }},
                      m_object);
}
