#pragma once

#include "app/Sidebar/model/SidebarNode.h"

inline Notification<SidebarDevicePtr> NOTI_IOS_DEVICE_ADDED;
inline Notification<SidebarDevicePtr> NOTI_IOS_DEVICE_WILL_REMOVE;
inline Notification<SidebarDevicePtr, int> NOTI_IOS_DEVICE_DID_REMOVE; ///< With the place that it had.

/// The open library as a list of sections. A section shows the library as it was when that section was last loaded.
/// Main thread.
class DXSidebarManager {
public:
    static DXSidebarManager& sharedManager();

    /// For a program that shows only some of the sections. It holds from the next `loadSidebarWithLibrary`.
    void setSectionTypes(const QList<SectionType>& types) { m_sectionTypes = types; }

    /// Builds everything anew, with all counts at 0. Without a library there are no sections.
    void loadSidebarWithLibrary(const client::LibraryPtr& library);

    // Each fills one section again. `sidebar::sidebarUpdate` does that too, and shows the outcome.
    void loadProjects();
    void loadLiveFolders();
    void loadFCPXLibraries();
    void updateEvents(); ///< Keeps the counts.
    void updateSmartMediaBoxes();
    void loadAllSections();

    const client::LibraryPtr& library() const { return m_library; }
    const QList<SidebarItemPtr>& sidebarItems() const { return m_sections; }

    // Null when there is no such row.
    SidebarItemPtr sidebarItemWithType(SectionType type) const;
    EventItemPtr eventItemForEventType(EventType type) const;
    SidebarDevicePtr cameraDeviceForUUID(const QString& uuid) const;

    /// Stores the count of an event and has its badge redrawn. A hidden event takes none.
    void setTotalSearchCount(EventType type, qint64 count);
    Notification<EventItemPtr> countChanged;

    /// Whoever watches for devices reports them here. They are remembered, and listed while a local library is open.
    void deviceAdded(const SidebarDevicePtr& device);
    void deviceRemoved(const QString& uuid);

private:
    DXSidebarManager() = default;

    template <typename T>
    void fill(SectionType type, const QList<std::shared_ptr<T>>& children);

    void loadEvents();

    QList<SectionType> m_sectionTypes{SectionType::Projects, SectionType::LiveFolders,     SectionType::FCPXLibraries,
                                      SectionType::Events,   SectionType::SmartMediaBoxes, SectionType::Devices};
    client::LibraryPtr m_library;
    QList<SidebarItemPtr> m_sections;
    QList<EventItemPtr> m_allEventItems;
    QList<SidebarDevicePtr> m_devices;
};
