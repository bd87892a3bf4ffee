#include "catalog-client/core/ProjectTree.h"

#include "catalog-client/core/DXCorvixUtil.h"
#include "catalog-client/core/DXLibrary.h"
#include "catalog-client/core/DXProject.h"
#include "catalog-client/core/DXSearchManager.h"
#include "catalog-client/core/NodeLists.h"
#include "platform/Identifiers.h"
#include "platform/Log.h"

namespace client {
namespace {

QVariantList entriesOf(const QList<ProjectPtr>& projects)
{
    QVariantList entries;
    for (const ProjectPtr& project : projects) {
        QVariantMap entry = project->projectDictionary();
        if (const QList<ProjectPtr> groups = project->childGroups(); !groups.isEmpty())
            entry.insert("group", entriesOf(groups));
        entries.append(entry);
    }
    return entries;
}

QHash<QString, qsizetype> placesByID(const QList<ProjectPtr>& projects)
{
    QHash<QString, qsizetype> places;
    places.reserve(projects.size());
    for (qsizetype place = 0; place < projects.size(); ++place)
        if (const QString id = projects[place]->id(); !places.contains(id))
            places.insert(id, place); // the first of a repeated ID, as a look along the list finds
    return places;
}

ProjectType typeBelow(const ProjectPtr& parent)
{
    return parent ? ProjectType::Group : ProjectType::Project;
}

/// How a request names an existing node under a parent. At the top level a node counts as its own parent.
QVariantMap requestItem(const ProjectPtr& node, const ProjectPtr& parent)
{
    return {{"id", node->id()},
            {"parentid", (parent ? parent : node)->id()},
            {"type", static_cast<int>(node->projectType())}};
}

} // namespace

ProjectTree::ProjectTree(DXLibrary& library)
    : LibraryTree(library, {"projects", &DXCorvixUtil::projectPlistWithPackageFolder})
{}

ProjectPtr ProjectTree::projectWithID(const QString& id) const
{
    const QList<ProjectPtr> top = projects();
    // The kept place is checked against the list, which changes without telling it; where it fails, the list is
    // looked along and the places taken anew. A large library has hundreds of projects.
    const qsizetype kept =
        m_placesByID.with([&](const QHash<QString, qsizetype>& places) { return places.value(id, -1); });
    if (kept >= 0 && kept < top.size() && top[kept]->id() == id)
        return top[kept];
    if (ProjectPtr project = nodes::withID(top, id)) {
        m_placesByID.set(placesByID(top));
        return project;
    }
    for (const ProjectPtr& project : top) {
        if (ProjectPtr group = project->groupWithID(id))
            return group;
    }
    return nullptr;
}

bool ProjectTree::isExistNameInProjects(const QString& name) const
{
    return nodes::find(projects(), [&](const DXProject& project) { return project.name() == name; }) != nullptr;
}

Result<QList<ProjectPtr>> ProjectTree::loadProjects()
{
    RETURN_IF_FAILED(load());
    return projects();
}

void ProjectTree::loadProjects(const QObject* context, Completion<QList<ProjectPtr>> completion)
{
    inBackground(
        context, [this] { return loadProjects(); }, std::move(completion));
}

Result<ProjectPtr> ProjectTree::addProjectWithName(const QString& name)
{
    return add(nullptr, name);
}

void ProjectTree::addProjectWithName(const QString& name, const QObject* context, Completion<ProjectPtr> completion)
{
    inBackground(
        context, [=, this] { return addProjectWithName(name); }, std::move(completion));
}

Result<> ProjectTree::removeProject(const ProjectPtr& project)
{
    if (!project)
        return missingParameterError();
    if (library().isLocal())
        RETURN_IF_FAILED(checkIsEmpty(project));
    return remove(project);
}

void ProjectTree::removeProject(const ProjectPtr& project, const QObject* context, Completion<> completion)
{
    inBackground(
        context, [=, this] { return removeProject(project); }, std::move(completion));
}

Result<> ProjectTree::moveItem(const ProjectPtr& project, int index)
{
    return move(project, nullptr, index);
}

void ProjectTree::moveItem(const ProjectPtr& project, int index, const QObject* context, Completion<> completion)
{
    inBackground(
        context, [=, this] { return moveItem(project, index); }, std::move(completion));
}

Result<> ProjectTree::saveProjects()
{
    return change([] { return Result<>(); });
}

Result<ProjectPtr> ProjectTree::add(const ProjectPtr& parent, const QString& typed)
{
    // " Shoot A " beside "Shoot A" would be two projects that nobody can tell apart.
    const QString name = typed.trimmed();
    if (name.isEmpty())
        return missingParameterError();
    ProjectPtr added;
    const Result<> outcome = perform([&]() -> Result<> {
        if (parent)
            RETURN_IF_FAILED(checkHolds(parent));
        if (library().isLocal()) {
            RETURN_IF_FAILED(checkNameIsFree(parent, name));
            added = append(parent, newUUID(), name);
            return {};
        }
        const auto id = askServer("create", {{"name", name},
                                             {"parentid", parent ? parent->id() : QString("")},
                                             {"type", static_cast<int>(typeBelow(parent))}});
        RETURN_IF_FAILED(id);
        added = append(parent, *id, name);
        return {};
    });
    RETURN_IF_FAILED(outcome);
    return added;
}

Result<> ProjectTree::rename(const ProjectPtr& node, const QString& typed)
{
    const QString name = typed.trimmed();
    if (name.isEmpty())
        return missingParameterError();
    return perform([&]() -> Result<> {
        RETURN_IF_FAILED(checkHolds(node));
        if (library().isLocal()) {
            RETURN_IF_FAILED(checkNameIsFree(node->parent(), name));
        } else {
            QVariantMap item = requestItem(node, node->parent());
            item.insert("name", name);
            RETURN_IF_FAILED(askServer("update", item));
        }
        node->m_name.set(name);
        return {};
    });
}

Result<> ProjectTree::move(const ProjectPtr& node, const ProjectPtr& parent, int index)
{
    if (!node)
        return missingParameterError();
    return perform([&]() -> Result<> {
        RETURN_IF_FAILED(checkMove(node, parent, index));
        if (library().isNetwork()) {
            QVariantMap item = requestItem(node, parent);
            item.insert("toindex", index);
            RETURN_IF_FAILED(askServer("move", item));
        }
        return place(node, parent, index);
    });
}

Result<> ProjectTree::remove(const ProjectPtr& node)
{
    return change([&] {
        if (const ProjectPtr held = projectWithID(node->id()))
            nodes::remove(childrenOf(held->parent()), held);
        return Result<>();
    });
}

Guarded<QList<ProjectPtr>>& ProjectTree::childrenOf(const ProjectPtr& parent)
{
    return parent ? parent->m_childGroups : m_projects;
}

Result<> ProjectTree::perform(const std::function<Result<>()>& edit)
{
    if (library().isLocal())
        return change(edit);
    const auto turn = takeTurn();
    return edit();
}

Result<> ProjectTree::checkHolds(const ProjectPtr& node) const
{
    return projectWithID(node->id()) == node ? Result<>() : invalidParameterError();
}

Result<> ProjectTree::checkNameIsFree(const ProjectPtr& parent, const QString& name)
{
    if (!(parent ? parent->isExistNameInChildGroups(name) : isExistNameInProjects(name)))
        return {};
    logLine("Already exist project name : %@", name);
    return clientError(ClientError::AlreadyExists, parent ? "group.message.exist" : "project.message.exist");
}

Result<> ProjectTree::checkIsEmpty(const ProjectPtr& project)
{
    const SearchRequest request{
        .kind = search::RootCategory{.category = project, .recursive = true}, .pageLimit = 1, .useTypeFilter = false};
    const auto found = DXSearchManager::sharedManager().searchAssetWithLibrary(sharedLibrary(), request);
    RETURN_IF_FAILED(found);
    if (found->totalCount == 0)
        return {};
    return clientError(ClientError::TreeChangeFailed, "project.error.item.exist");
}

Result<> ProjectTree::checkMove(const ProjectPtr& node, const ProjectPtr& parent, int index)
{
    RETURN_IF_FAILED(checkHolds(node));
    if (parent)
        RETURN_IF_FAILED(checkHolds(parent));
    const bool changesKind = (parent == nullptr) != (node->parent() == nullptr);
    const bool entersItself = parent && node->groupWithID(parent->id());
    if (changesKind || entersItself || index < 0 || index > childrenOf(parent).get().size())
        return invalidParameterError();
    return {};
}

Result<> ProjectTree::place(const ProjectPtr& node, const ProjectPtr& parent, int index)
{
    const ProjectPtr oldParent = node->parent();
    if (oldParent == parent)
        return nodes::moveToDropPosition(childrenOf(parent), node, index);
    // In this order, a reader never misses the node.
    childrenOf(parent).with([&](QList<ProjectPtr>& groups) { groups.insert(index, node); });
    node->m_parent.set(parent);
    nodes::remove(childrenOf(oldParent), node);
    return {};
}

ProjectPtr ProjectTree::append(const ProjectPtr& parent, const QString& id, const QString& name)
{
    const auto node = std::make_shared<DXProject>(id, name, library().dbName(), typeBelow(parent), sharedLibrary());
    node->m_parent.set(parent);
    nodes::append(childrenOf(parent), node);
    return node;
}

Result<QString> ProjectTree::askServer(const QString& action, const QVariantMap& item)
{
    const auto reply = library().postItems("projects/" + action, {item});
    RETURN_IF_FAILED(reply);
    const QString id = DXCorvixUtil::stringValueFromObject(reply->value("id"));
    if (id.isEmpty())
        return clientError(ClientError::TreeChangeFailed, "response.error.invalid");
    if (reply->contains("hash"))
        setHashValue(reply->value("hash").toString());
    return id;
}

QVariantList ProjectTree::entries() const
{
    return entriesOf(projects());
}

std::function<void(const QVariantList&)> ProjectTree::rebuilder()
{
    QList<ProjectPtr> all = projects();
    for (const ProjectPtr& project : projects())
        all += project->descendants();
    return [this, all](const QVariantList& entries) {
        auto known = nodes::byID(all);
        m_projects.set(build(entries, nullptr, known));
    };
}

QList<ProjectPtr> ProjectTree::build(const QVariantList& entries, const ProjectPtr& parent,
                                     QHash<QString, ProjectPtr>& known)
{
    QList<ProjectPtr> built;
    for (const QVariant& value : entries) {
        const QVariantMap entry = value.toMap();
        ProjectPtr node = DXProject::projectWithDictionary(entry, sharedLibrary());
        if (!node)
            continue;
        // Taken, not looked up: an ID that a file repeats must not make a node its own descendant.
        if (const ProjectPtr kept = known.take(node->id())) {
            kept->m_name.set(node->name());
            node = kept;
        }
        node->m_parent.set(parent);
        node->m_childGroups.set(build(entry.value("group").toList(), node, known));
        built.append(node);
    }
    return built;
}

} // namespace client
