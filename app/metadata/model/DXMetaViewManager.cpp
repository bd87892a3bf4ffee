/*
 * Loads, migrates and stores the layout of metadata groups, and registers the user's own fields as
 * namespaces. Loading brings either stored form of the layout, a bare list or a versioned map, to
 * one shape, adds a group that older versions lack, and writes the result back only if it differs
 * from what was read. Later edits go through methods that change the groups in memory and save the
 * whole layout. The custom fields live in a separate file and in the shared namespace manager, so
 * they are saved on their own.
 */
#include "app/metadata/model/DXMetaViewManager.h"

#include "catalog-client/core/DXCorvixUtil.h"
#include "metadata-kit/DXMetaNameSpaceManager.h"
#include "metadata-kit/SidecarMetaKit.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/Paths.h"
#include "platform/PropertyList.h"
#include "platform/Texts.h"
#include "platform/Values.h"
#include "service-links/request/Vocabulary.h"

namespace {

const QString kGroupsKey = QStringLiteral("metagroups");
const QString kVersionKey = QStringLiteral("version");
const QString kVersionWithoutRED = QStringLiteral("1.1");
const QString kCurrentVersion = QStringLiteral("1.2");
const QString kFinalCutGroup = QStringLiteral("Final Cut Pro X");
const QString kFinalCutPrefix = QStringLiteral("fcpx.");

bool isREDGroup(const DXMetaGroup& group)
{
    return group.name.toLower() == "red";
}

/// The oldest files are a bare list of groups.
QVariantMap versioned(const QVariant& content)
{
    // The version given to a bare list is the one that makes loadMetaView add the RED group.
    if (values::isList(content))
        return {{kGroupsKey, content}, {kVersionKey, kVersionWithoutRED}};
    return content.toMap();
}

QList<DXMetaGroup> groupsOf(const QVariantMap& layout)
{
    QList<DXMetaGroup> groups;
    for (const QVariant& entry : layout.value(kGroupsKey).toList()) {
        DXMetaGroup group = DXMetaGroup::fromDictionary(entry.toMap());
        if (group.name.compare(kFinalCutGroup, Qt::CaseInsensitive) == 0) {
            // Old files hold bare names here. A key path that names a known field is the user's own addition.
            for (QString& key : group.metaKeys) {
                // A bare name such as "abc" becomes "fcpx.abc", while a key that has the prefix is
                // kept, so a second load changes nothing.
                if (!key.contains(kFinalCutPrefix) &&
                    !DXMetaNameSpaceManager::sharedManager().metaPropertyWithKeyPath(key))
                    key.prepend(kFinalCutPrefix);
            }
        }
        groups << group;
    }
    return groups;
}

} // namespace

DXMetaViewManager& DXMetaViewManager::sharedManager()
{
    static DXMetaViewManager manager;
    return manager;
}

QString DXMetaViewManager::customMetaPlistPath()
{
    return paths::join(client::DXCorvixUtil::preferenceFolder(), kDXCorvixCustomMetaFileName);
}

void DXMetaViewManager::load()
{
    SidecarMetaKit::SidecarMetaKitInit();
    // The custom fields must be registered before the layout is read, since groupsOf asks the
    // namespace manager which key paths are known. In the other order, a custom field in the Final
    // Cut group would be taken for a bare name and given the prefix.
    loadCustomMeta();
    loadMetaView();
}

void DXMetaViewManager::loadCustomMeta()
{
    if (const Result<> made = files::makeFolder(client::DXCorvixUtil::preferenceFolder()); !made)
        return logLine("Cant create preference folder : %@", made.error());
    const Result<QVariantMap> entries = plist::readMapOrSetAside(customMetaPlistPath());
    if (!entries)
        return logLine("Can't read the custom fields : %@", entries.error());

    DXMetaNameSpaceManager& nameSpaces = DXMetaNameSpaceManager::sharedManager();
    // With no entries at all, an empty custom namespace is registered, so that customNameSpace()
    // has one to return and new fields have a place to go.
    if (entries->isEmpty()) {
        nameSpaces.addMetaNameSpace(
            DXMetaNameSpace::nameSpaceWithTag(kCustomNameSpaceTag, LocalizedString("meta.userdefined.namespace")));
    }
    for (const auto& [tag, value] : entries->asKeyValueRange()) {
        const QVariantMap entry = value.toMap();
        // An entry without both a name and its fields is passed over, and the others still load.
        if (entry.contains("Name") && entry.contains("Meta")) {
            nameSpaces.addMetaNameSpace(DXMetaNameSpace::nameSpaceWithTag(
                tag, entry["Name"].toString(), entry["Meta"].toMap(), entry["MetaSortedKeys"].toStringList()));
        }
    }
}

void DXMetaViewManager::loadMetaView()
{
    const Result<QVariant> content =
        m_file.load([](const QVariant& stored) { return values::isList(versioned(stored).value(kGroupsKey)); });
    const QVariantMap layout = versioned(content.valueOr({}));
    m_groups = groupsOf(layout);
    // A layout without a version is taken as current and therefore not migrated.
    m_version = layout.value(kVersionKey, kCurrentVersion).toString();
    // A group of that name in any letter case counts, so a user who has made one does not get a
    // second. The version moves on even if the seed has no such group, which keeps the migration
    // from running at each start.
    if (m_version == kVersionWithoutRED && std::ranges::none_of(m_groups, isREDGroup)) {
        migrateREDMetaInGroups();
        m_version = kCurrentVersion;
    }
    // A durable write waits for whatever else the disk has to flush, so a layout that reads back as it would be
    // written is left as it is.
    if (!content || plist::serialize(layoutContent()) != plist::serialize(*content))
        save();
}

void DXMetaViewManager::migrateREDMetaInGroups()
{
    const QList<DXMetaGroup> seed = groupsOf(plist::readMap(m_file.seedPath()).valueOr({}));
    const auto red = std::ranges::find_if(seed, isREDGroup);
    if (red == seed.end())
        return;
    const DXMetaGroup* finalCut = metaGroupWithName(kFinalCutGroup);
    // The pointer leads into m_groups, so the difference is its index and the new group lands
    // right behind it. Without a Final Cut group it goes to the end.
    m_groups.insert(finalCut ? finalCut - m_groups.constData() + 1 : m_groups.size(), *red);
}

QVariantMap DXMetaViewManager::layoutContent() const
{
    QVariantList groups;
    for (const DXMetaGroup& group : m_groups)
        groups << group.metaGroupDictionary();
    return {{kGroupsKey, groups}, {kVersionKey, m_version.isEmpty() ? kCurrentVersion : m_version}};
}

void DXMetaViewManager::save() const
{
    m_file.save(layoutContent());
}

const DXMetaGroup* DXMetaViewManager::metaGroupWithName(const QString& name) const
{
    // The result points into the list, so it must not be kept across a change to the groups.
    const auto found = std::ranges::find(m_groups, name, &DXMetaGroup::name);
    return found == m_groups.end() ? nullptr : &*found;
}

void DXMetaViewManager::addMetaGroup(const DXMetaGroup& group)
{
    m_groups << group;
    save();
}

void DXMetaViewManager::removeMetaGroup(qsizetype index)
{
    // The index must be that of an existing group; it is not checked here, nor in changeMetaGroup.
    m_groups.removeAt(index);
    save();
}

void DXMetaViewManager::changeMetaGroup(qsizetype index, const std::function<void(DXMetaGroup&)>& change)
{
    // The callback edits the stored group in place and the save follows once it returns, so it
    // should not hold on to the reference.
    change(m_groups[index]);
    save();
}

void DXMetaViewManager::removeMetaWithKeyPath(const QString& keyPath)
{
    for (DXMetaGroup& group : m_groups)
        group.removeMetaKeys({keyPath});
    // One save covers all the groups, and it happens even if none held the key.
    save();
}

std::shared_ptr<DXMetaNameSpace> DXMetaViewManager::customNameSpace()
{
    return DXMetaNameSpaceManager::sharedManager().nameSpaceWithTag(kCustomNameSpaceTag);
}

Result<> DXMetaViewManager::saveCustomMeta()
{
    const auto custom = customNameSpace();
    // Without a custom namespace there is nothing to write, and the file is left as it is.
    return custom ? custom->writeToFile(customMetaPlistPath()) : Result<>();
}

DXMetaGroup DXMetaViewManager::metaGroupForCustomMeta()
{
    const auto custom = customNameSpace();
    // Built afresh at each call from the registered fields, so changing the returned group affects
    // neither the layout nor the namespace.
    return {kCustomNameSpaceTag, custom ? custom->metaKeyPaths() : QStringList()};
}
