/*
 * Keeps video and audio roles in two in-memory lists and moves them to and from a property list,
 * where "video" and "audio" each hold entries with a name and subroles. Loading renames one old
 * entry and saves at once, while adding a role leaves saving to the caller. Whether a role is
 * built in is never stored: it is worked out from kind and name against a fixed table, which also
 * supplies the defaults, display names and keys.
 */
#include "app/metadata/model/DXRoleManager.h"

#include "platform/Log.h"
#include "platform/Values.h"

namespace {

struct BuiltInRole {
    RoleItemType type;
    const char* name;
    const char* displayName;
    Qt::Key key;
};

/// The first of each kind is its default.
constexpr std::array kBuiltInRoles{
    BuiltInRole{RoleItemType::Video, "video", "Video", Qt::Key_V},
    BuiltInRole{RoleItemType::Video, "titles", "Titles", Qt::Key_T},
    BuiltInRole{RoleItemType::Audio, "dialogue", "Dialogue", Qt::Key_D},
    BuiltInRole{RoleItemType::Audio, "music", "Music", Qt::Key_M},
    BuiltInRole{RoleItemType::Audio, "effects", "Effects", Qt::Key_E},
};

constexpr double kFileVersion = 1.0;

// Kind and name must both match, case included, so an audio role named "video" is not built in.
// The result points into the constant table, so it never dangles.
const BuiltInRole* builtIn(const DXRoleItem& role)
{
    const auto found = std::ranges::find_if(kBuiltInRoles, [&](const BuiltInRole& each) {
        return each.type == role.roleItemType && role.name == each.name;
    });
    return found == kBuiltInRoles.end() ? nullptr : &*found;
}

// The keys of the role file. Those of an asset's document come from `roleKey`, and the two sets
// must not be mixed.
QString listKey(RoleItemType type)
{
    return type == RoleItemType::Video ? QStringLiteral("video") : QStringLiteral("audio");
}

QList<DXRoleItem> rolesOf(const QVariantList& entries, RoleItemType type)
{
    QList<DXRoleItem> roles;
    for (const QVariant& value : entries) {
        // An entry that isn't a dictionary converts to an empty one and is skipped here, like one
        // without a name.
        if (const QVariantMap entry = value.toMap(); entry.contains("name"))
            roles.append({entry["name"].toString(), type, entry["subrole"].toStringList()});
    }
    return roles;
}

} // namespace

QString roleKey(RoleItemType type)
{
    return type == RoleItemType::Video ? QStringLiteral("videorole") : QStringLiteral("audiorole");
}

QString defaultRole(RoleItemType type)
{
    // The result of the search is used unchecked, so the table needs at least one entry of each
    // kind.
    return std::ranges::find(kBuiltInRoles, type, &BuiltInRole::type)->name;
}

bool DXRoleItem::isBuiltIn() const
{
    return builtIn(*this);
}

QString DXRoleItem::displayName() const
{
    return isBuiltIn() ? builtIn(*this)->displayName : name;
}

QKeySequence DXRoleItem::keyEquivalent() const
{
    return isBuiltIn() ? QKeySequence(Qt::CTRL | Qt::ALT | builtIn(*this)->key) : QKeySequence();
}

DXRoleManager& DXRoleManager::sharedManager()
{
    static DXRoleManager manager;
    return manager;
}

void DXRoleManager::load()
{
    const Result<QVariant> content = m_file.load(values::isMap);
    if (!content)
        return logLine("cant load role plist file...");

    const QVariantMap lists = content->toMap();
    for (const RoleItemType type : kRoleItemTypes) {
        // A list that is missing from the file leaves the one in memory as it is.
        if (const QVariant list = lists.value(listKey(type)); values::isList(list))
            roleItems(type) = rolesOf(list.toList(), type);
    }

    // Early versions called the built-in role "title".
    DXRoleItem* title = roleItemWithString(RoleItemType::Video, "title");
    // With both names present, renaming would give two roles called "titles", so the old one then
    // stays.
    if (title && !roleItemWithString(RoleItemType::Video, "titles")) {
        title->name = "titles";
        save();
    }
}

void DXRoleManager::save() const
{
    QVariantMap content{{"version", kFileVersion}};
    for (const RoleItemType type : kRoleItemTypes) {
        QVariantList entries;
        for (const DXRoleItem& role : roleItems(type))
            entries << QVariantMap{{"name", role.name}, {"subrole", role.subRoles}};
        content.insert(listKey(type), entries);
    }
    m_file.save(content);
}

DXRoleItem* DXRoleManager::roleItemWithString(RoleItemType type, const QString& name)
{
    const auto found = std::ranges::find(roleItems(type), name, &DXRoleItem::name);
    return found == roleItems(type).end() ? nullptr : &*found;
}

bool DXRoleManager::addRoleWithKeyPath(RoleItemType type, const QString& assignment)
{
    const QStringList parts = assignment.split(u'.');
    // "video.Aerial" has two parts and passes. "", ".Aerial" and "a.b.c" are refused, and "video."
    // counts as the role alone.
    if (parts.first().isEmpty() || parts.size() > 2)
        return false;

    DXRoleItem* role = roleItemWithString(type, parts.first());
    const bool isNewRole = !role;
    // Appending can move the list's storage, so pointers from an earlier `roleItemWithString` are
    // no longer valid after this.
    if (isNewRole)
        role = &roleItems(type).emplace_back(DXRoleItem{parts.first(), type, {}});

    const QString subRole = parts.value(1);
    const bool isNewSubRole = !subRole.isEmpty() && !role->subRoles.contains(subRole);
    if (isNewSubRole)
        role->subRoles << subRole;
    return isNewRole || isNewSubRole;
}
