/*
 * Keeps the sidebar's sections and refills their rows from the open library, the fixed events, the
 * smart media boxes and the attached devices. Loading a library first creates empty sections, and
 * then one method per section replaces its rows through `fill`. The complete event list and the
 * device list are held apart from the sections, so that hiding an event or changing the library
 * loses no device and hiding alone loses no count. Lookups give null when a row is not listed, and
 * changes to counts and devices are announced through notifications.
 */
#include "app/Sidebar/model/DXSidebarManager.h"

#include "app/Sidebar/model/DXSmartMediaBoxManager.h"
#include "catalog-client/core/DXLibrary.h"
#include "platform/Texts.h"

namespace {

QString sectionTitle(SectionType type)
{
    static const QMap<SectionType, QString> keys{
        {SectionType::Projects, "sidebar.projects"},
        {SectionType::LiveFolders, "sidebar.livefolders"},
        {SectionType::FCPXLibraries, "sidebar.fcpxlibraries"},
        {SectionType::Events, "sidebar.events"},
        {SectionType::SmartMediaBoxes, "sidebar.smartmediabox"},
        {SectionType::Devices, "sidebar.iosdevices"},
    };
    return LocalizedString(keys[type]);
}

// The list must hold pointers, since no match is answered with null.
template <typename List, typename Test>
typename List::value_type firstOf(const List& list, Test matches)
{
    const auto found = std::find_if(list.begin(), list.end(), matches);
    return found == list.end() ? nullptr : *found;
}

} // namespace

DXSidebarManager& DXSidebarManager::sharedManager()
{
    static DXSidebarManager shared;
    return shared;
}

// Does nothing when the section is absent, so callers need not check which sections the program
// shows. The section object stays the same, and only its rows are replaced.
template <typename T>
void DXSidebarManager::fill(SectionType type, const QList<std::shared_ptr<T>>& children)
{
    if (const auto section = sidebarItemWithType(type))
        section->childItems = QList<SidebarNode>(children.begin(), children.end());
}

// The old sections go before the check for null, so closing a library leaves none. Attached
// devices are kept for the next local library.
void DXSidebarManager::loadSidebarWithLibrary(const client::LibraryPtr& library)
{
    m_library = library;
    m_sections.clear();
    if (!library)
        return;

    for (const SectionType type : m_sectionTypes) {
        if (type != SectionType::Devices || library->isLocal())
            m_sections << std::make_shared<DXSidebarItem>(DXSidebarItem{type, sectionTitle(type), {}});
    }
    // Has to come before `loadAllSections`, where `updateEvents` picks the visible rows from the
    // items made here.
    loadEvents();
    // The file of boxes is read only when the program shows their section.
    if (sidebarItemWithType(SectionType::SmartMediaBoxes))
        DXSmartMediaBoxManager::sharedManager().load();
    loadAllSections();
}

void DXSidebarManager::loadAllSections()
{
    loadProjects();
    loadLiveFolders();
    loadFCPXLibraries();
    updateEvents();
    updateSmartMediaBoxes();
    fill(SectionType::Devices, m_devices);
}

void DXSidebarManager::loadProjects()
{
    if (m_library)
        fill(SectionType::Projects, m_library->projects());
}

void DXSidebarManager::loadLiveFolders()
{
    if (m_library)
        fill(SectionType::LiveFolders, m_library->liveFolders());
}

void DXSidebarManager::loadFCPXLibraries()
{
    if (m_library)
        fill(SectionType::FCPXLibraries, m_library->fcpxLibraryItems());
}

void DXSidebarManager::loadEvents()
{
    m_allEventItems.clear();
    // Relies on the values of `EventType` running from 0 to `Trash` without a gap.
    for (int number = 0; number <= static_cast<int>(EventType::Trash); ++number) {
        const auto type = static_cast<EventType>(number);
        m_allEventItems << std::make_shared<DXEventItem>(DXEventItem{type, titleWithEvent(type)});
    }
}

void DXSidebarManager::updateEvents()
{
    // The copied list shares its items with the full one. An event that is hidden and shown again
    // therefore returns with the count it had.
    QList<EventItemPtr> shown = m_allEventItems;
    shown.removeIf([](const EventItemPtr& event) { return !preferences::showEventInSidebar(event->eventType); });
    fill(SectionType::Events, shown);
}

void DXSidebarManager::updateSmartMediaBoxes()
{
    fill(SectionType::SmartMediaBoxes, DXSmartMediaBoxManager::sharedManager().smartMediaBoxes());
}

SidebarItemPtr DXSidebarManager::sidebarItemWithType(SectionType type) const
{
    return firstOf(m_sections, [type](const SidebarItemPtr& section) { return section->type == type; });
}

EventItemPtr DXSidebarManager::eventItemForEventType(EventType type) const
{
    // Searches the rows on show, not the full list, so a hidden event gives null. Without an
    // Events section the node is empty and has no children.
    for (const SidebarNode& node : SidebarNode(sidebarItemWithType(SectionType::Events)).children()) {
        if (node.isEvent(type))
            return node.as<DXEventItem>();
    }
    return nullptr;
}

SidebarDevicePtr DXSidebarManager::cameraDeviceForUUID(const QString& uuid) const
{
    return firstOf(m_devices, [&](const SidebarDevicePtr& device) { return device->UUIDString == uuid; });
}

void DXSidebarManager::setTotalSearchCount(EventType type, qint64 count)
{
    if (const auto event = eventItemForEventType(type)) {
        // Looks at the old count, so it must run before the new one is stored. Going from 5 to 0
        // sets the flag and the badge shows "0", while a first count of 0 leaves it hidden.
        event->hasCounted = event->hasCounted || event->totalSearchCount > 0;
        event->totalSearchCount = count;
        countChanged.post(event);
    }
}

void DXSidebarManager::deviceAdded(const SidebarDevicePtr& device)
{
    // A device reported twice keeps its first object, and nothing is posted again.
    if (cameraDeviceForUUID(device->UUIDString))
        return;
    m_devices << device;
    fill(SectionType::Devices, m_devices);
    // Without a Devices section the device is only remembered, and no one is told.
    if (sidebarItemWithType(SectionType::Devices))
        NOTI_IOS_DEVICE_ADDED.post(device);
}

void DXSidebarManager::deviceRemoved(const QString& uuid)
{
    const SidebarDevicePtr device = cameraDeviceForUUID(uuid);
    const bool isListed = device && sidebarItemWithType(SectionType::Devices);
    // Posted while the row is still in place, so that listeners can still find it.
    if (isListed)
        NOTI_IOS_DEVICE_WILL_REMOVE.post(device);
    // Taken before the removal, because afterwards the place is lost. For an unknown UUID it is
    // -1, nothing is removed and nothing is posted.
    const auto index = static_cast<int>(m_devices.indexOf(device));
    m_devices.removeOne(device);
    fill(SectionType::Devices, m_devices);
    if (isListed)
        NOTI_IOS_DEVICE_DID_REMOVE.post(device, index);
}
