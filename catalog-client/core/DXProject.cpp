/*
 * Builds the nodes of a project tree from stored dictionaries, and lets callers walk and change
 * the tree from a node. Walks go up through the weak parent link and down through copies of the
 * child lists. Changes are handed to the `projectTree()` of the node's library, so each of them
 * first needs that library to be still there. The forms with a context pass the waiting form of
 * the same name to `dispatch::run`. A node must be owned by a shared pointer, as both factories
 * see to, because `shared_from_this()` is used throughout.
 */
#include "catalog-client/core/DXProject.h"

#include "catalog-client/core/DXCorvixUtil.h"
#include "catalog-client/core/DXLibrary.h"
#include "catalog-client/core/NodeLists.h"

namespace client {

DXProject::DXProject(QString id, QString name, QString dbName, ProjectType type, const LibraryPtr& library)
    : m_id(std::move(id)), m_dbName(std::move(dbName)), m_type(type), m_library(library), m_name(std::move(name))
{}

ProjectPtr DXProject::projectWithDictionary(const QVariantMap& dictionary, const LibraryPtr& library)
{
    if (!nodes::hasTexts(dictionary, {"id", "name", "dbname"}))
        return nullptr;
    // A number other than 0 makes a group, as `isGroup()` only compares with `Project`. The node
    // starts without parent or children.
    const auto type = static_cast<ProjectType>(DXCorvixUtil::integerValueFromObject(dictionary.value("type")));
    return std::make_shared<DXProject>(dictionary.value("id").toString(), dictionary.value("name").toString(),
                                       dictionary.value("dbname").toString(), type, library);
}

ProjectPtr DXProject::undefinedProjectWithLibrary(const LibraryPtr& library)
{
    return std::make_shared<DXProject>(kUndefinedID, QStringLiteral("Undefined Name"),
                                       library ? library->dbName() : QString(), ProjectType::Project, library);
}

QVariantMap DXProject::projectDictionary() const
{
    // The same four keys that `projectWithDictionary` reads; the node's place in the tree is not
    // among them.
    return {{"id", m_id}, {"name", name()}, {"dbname", m_dbName}, {"type", static_cast<int>(m_type)}};
}

ProjectPtr DXProject::rootProject()
{
    // The link is weak, so this copy keeps the parent alive during the climb. A node whose parent
    // is gone counts as a root.
    const ProjectPtr above = parent();
    return above ? above->rootProject() : shared_from_this();
}

int DXProject::level() const
{
    const ProjectPtr above = parent();
    // A group within a group of a project: 0 + 1 + 1 = 2.
    return above ? above->level() + 1 : 0;
}

ProjectPtr DXProject::groupWithID(const QString& id)
{
    if (id == m_id)
        return shared_from_this();
    // A copy of the list, so the walk goes on over the same children if the tree changes
    // meanwhile.
    const QList<ProjectPtr> children = childGroups();
    for (const ProjectPtr& child : children) {
        if (ProjectPtr found = child->groupWithID(id))
            return found;
    }
    return nullptr;
}

ProjectPtr DXProject::findGroupWithName(const QString& name) const
{
    return nodes::find(childGroups(), [&](const DXProject& group) { return group.name() == name; });
}

QList<ProjectPtr> DXProject::descendants() const
{
    QList<ProjectPtr> all;
    // Children A (with A1) and B give A, A1, B.
    for (const ProjectPtr& child : childGroups())
        all << child << child->descendants();
    return all;
}

Result<ProjectPtr> DXProject::addGroupWithName(const QString& name)
{
    // The lock also keeps the library alive until the tree has done its work.
    const LibraryPtr owner = library();
    if (!owner)
        return missingParameterError();
    return owner->projectTree().add(shared_from_this(), name);
}

void DXProject::addGroupWithName(const QString& name, const QObject* context, Completion<ProjectPtr> completion)
{
    // `self` keeps the node alive until the work has run, even if the caller lets go of it.
    dispatch::run(
        context, [=, self = shared_from_this()] { return self->addGroupWithName(name); }, std::move(completion));
}

Result<> DXProject::rename(const QString& name)
{
    const LibraryPtr owner = library();
    return owner ? owner->projectTree().rename(shared_from_this(), name) : missingParameterError();
}

void DXProject::rename(const QString& name, const QObject* context, Completion<> completion)
{
    dispatch::run(
        context, [=, self = shared_from_this()] { return self->rename(name); }, std::move(completion));
}

Result<> DXProject::moveItem(const ProjectPtr& group, int index, const ProjectPtr& newParent)
{
    const LibraryPtr owner = library();
    if (!owner)
        return missingParameterError();
    return owner->projectTree().move(group, newParent ? newParent : shared_from_this(), index);
}

void DXProject::moveItem(const ProjectPtr& group, int index, const ProjectPtr& newParent, const QObject* context,
                         Completion<> completion)
{
    dispatch::run(
        context, [=, self = shared_from_this()] { return self->moveItem(group, index, newParent); },
        std::move(completion));
}

Result<> DXProject::removeGroup(const ProjectPtr& group)
{
    const LibraryPtr owner = library();
    // Checked before `isGroup()` is called on the group below.
    if (!owner || !group)
        return missingParameterError();
    // A project is refused here. This node only lends its library, so the group need not be a
    // direct child.
    return group->isGroup() ? owner->projectTree().remove(group) : invalidParameterError();
}

void DXProject::removeGroup(const ProjectPtr& group, const QObject* context, Completion<> completion)
{
    dispatch::run(
        context, [=, self = shared_from_this()] { return self->removeGroup(group); }, std::move(completion));
}

} // namespace client
