#pragma once

#include "app/metadata/model/SeededFile.h"

#include <QKeySequence>
#include <QStringList>

#include <array>

enum class RoleItemType { Video = 0, Audio = 1 };
inline constexpr std::array kRoleItemTypes{RoleItemType::Video, RoleItemType::Audio};

/// Where an asset's document keeps its roles: a dictionary from `roleKey` to "role" or "role.subrole".
inline const QString kRolesKeyPath = QStringLiteral("fcpx.com_apple_role");
QString roleKey(RoleItemType type);

/// The role of an asset that has none of that kind.
QString defaultRole(RoleItemType type);

/// One role, with its subroles.
struct DXRoleItem {
    QString name; ///< As stored. It never holds a full stop.
    RoleItemType roleItemType = RoleItemType::Video;
    QStringList subRoles;

    /// Built-in roles can't be renamed or deleted. Only they have a display name of their own, and keys.
    bool isBuiltIn() const;
    QString displayName() const;
    QKeySequence keyEquivalent() const;

    bool operator==(const DXRoleItem&) const = default;
};

/// A list of video and audio roles, and its file "role.plist". Changes stay in memory until `save`. Main thread.
class DXRoleManager {
public:
    /// The application's list. The role editor works on one of its own.
    static DXRoleManager& sharedManager();

    QString rolePlistPath() const { return m_file.path(); }
    void load();
    void save() const;

    QList<DXRoleItem>& roleItems(RoleItemType type) { return m_roles[static_cast<size_t>(type)]; }
    const QList<DXRoleItem>& roleItems(RoleItemType type) const { return m_roles[static_cast<size_t>(type)]; }

    /// Null when there is none. It holds until the list changes.
    DXRoleItem* roleItemWithString(RoleItemType type, const QString& name);

    /// Makes the role and the subrole of an assignment known ones. Says whether that changed the list.
    bool addRoleWithKeyPath(RoleItemType type, const QString& assignment);

private:
    SeededFile m_file{QStringLiteral("role.plist")};
    std::array<QList<DXRoleItem>, kRoleItemTypes.size()> m_roles;
};
