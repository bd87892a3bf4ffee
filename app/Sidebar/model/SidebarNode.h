#pragma once

#include "app/Utils/Notifications.h"
#include "app/Utils/Preferences.h"
#include "catalog-client/core/Models.h"

#include <variant>

struct DXEventItem;
struct DXSidebarItem;
struct SidebarDevice;

using EventItemPtr = std::shared_ptr<DXEventItem>;
using SidebarDevicePtr = std::shared_ptr<SidebarDevice>;
using SidebarItemPtr = std::shared_ptr<DXSidebarItem>;

/// Stored with the expanded rows: the values are fixed.
enum class SectionType {
    Projects = 0,
    LiveFolders = 1,
    FCPXLibraries = 2,
    Events = 3,
    SmartMediaBoxes = 4,
    Devices = 6
};

/// Whatever a row of the sidebar stands for, or nothing. Nodes are equal when they hold the same object.
///
///     if (const auto folder = node.as<client::DXLiveFolder>())
class SidebarNode {
public:
    using Object =
        std::variant<std::monostate, SidebarItemPtr, client::ProjectPtr, client::LiveFolderPtr, client::FCPXLibraryPtr,
                     client::FCPXEventPtr, client::FCPXMulticamPtr, EventItemPtr, SmartMediaBoxPtr, SidebarDevicePtr>;

    SidebarNode() = default;

    /// A null pointer gives the empty node.
    template <typename T>
    SidebarNode(std::shared_ptr<T> object) // NOLINT: converts by design
    {
        if (object)
            m_object = std::move(object);
    }

    const Object& object() const { return m_object; }
    explicit operator bool() const { return m_object.index() != 0; }
    bool operator==(const SidebarNode&) const = default;

    /// The object when it is of this type, else null.
    template <typename T>
    std::shared_ptr<T> as() const
    {
        const auto* held = std::get_if<std::shared_ptr<T>>(&m_object);
        return held ? *held : nullptr;
    }

    template <typename... Types>
    bool is() const
    {
        return (std::holds_alternative<std::shared_ptr<Types>>(m_object) || ...);
    }

    bool isSection(SectionType type) const;
    bool isEvent(EventType type) const;

    /// What tells it from the other nodes of its kind, also after a reload.
    QString id() const;

    /// A code for its kind, a blank and its ID: "P 3F2A…". It is the stored form of an expanded row.
    QString key() const;

    QString name() const;
    QString iconName() const; ///< Empty for a section.
    QColor iconColor() const; ///< Invalid unless the icon shows a state.
    QIcon icon() const;

    /// Where a live folder or a Final Cut Pro library lies on disk; an event's is its library's. Else empty.
    QString path() const;

    QList<SidebarNode> children() const;

private:
    Object m_object;
};

/// A section: a header and the rows below it.
struct DXSidebarItem {
    SectionType type;
    QString title;
    QList<SidebarNode> childItems;
};

/// One of the twelve fixed searches.
struct DXEventItem {
    EventType eventType;
    QString title;
    qint64 totalSearchCount = 0;
    /// A count that falls to nothing still shows, as "0": the badge must not seem to have gone stale.
    bool hasCounted = false;

    bool showsCount() const { return totalSearchCount > 0 || hasCounted; }
};

/// An attached camera, card or phone.
struct SidebarDevice {
    QString UUIDString;
    QString name;
    QString iconName = QStringLiteral("camera");
};

/// The title of an event, and the name of its icon.
QString titleWithEvent(EventType type);
QString imageWithEvent(EventType type);
