/*
 * Holds a project file's tree as nodes, makes a change in memory and turns the result back into
 * the stored form. Projects form the top level and groups lie below them at any depth; new names
 * are compared with those of siblings, not with the whole tree. Each change reports its outcome,
 * and the result is fit to be written only after Done, since moveGroup takes the group out before
 * its last checks.
 */
#include "CorvixWAS/libraries/ProjectTree.h"

#include "service-links/request/Vocabulary.h"

namespace server {

namespace {

const QString kChildrenKey = QStringLiteral("group");

} // namespace

QString ProjectTree::Node::id() const
{
    return values.value(kDXProjectID).toString();
}

QString ProjectTree::Node::name() const
{
    return values.value(kDXProjectName).toString();
}

ProjectTree::ProjectTree(const QVariantList& projects) : m_projects(readNodes(projects)) {}

QVariantList ProjectTree::projects() const
{
    return writeNodes(m_projects);
}

ProjectTree::Outcome ProjectTree::create(NodeType type, const QString& parentID, const QString& id, const QString& name,
                                         const QString& dbName)
{
    Nodes* siblings = &m_projects;
    if (type == NodeType::Group) {
        Node* parent = nodeWithID(parentID);
        if (!parent)
            return Outcome::NotFound;
        siblings = &parent->children;
    }
    if (hasName(*siblings, name))
        return Outcome::NameTaken;
    siblings->push_back({.values = {{kDXLibraryDatabaseName, dbName},
                                    {kDXProjectID, id},
                                    {kDXProjectName, name},
                                    {kDXProjectType, static_cast<qint64>(type)}}});
    return Outcome::Done;
}

ProjectTree::Outcome ProjectTree::renameProject(const QString& id, const QString& name)
{
    // Checked before the lookup, so a taken name is reported even for an unknown ID, and a
    // project's present name counts as taken.
    if (hasName(m_projects, name))
        return Outcome::NameTaken;
    const auto project = std::ranges::find(m_projects, id, &Node::id);
    if (project == m_projects.end())
        return Outcome::NotFound;
    project->values[kDXProjectName] = name;
    return Outcome::Done;
}

ProjectTree::Outcome ProjectTree::renameGroup(const QString& parentID, const QString& id, const QString& name)
{
    const auto clashes = [&](const Node& node) { return node.id() == parentID && hasName(node.children, name); };
    // One walk looks for two things. With A and B under P, renaming B to "A" stops at P, because
    // parents come first, while renaming it to "C" passes P and stops at B. The second call of
    // clashes tells which of the two it was.
    Node* node = find(m_projects, [&](const Node& candidate) { return clashes(candidate) || candidate.id() == id; });
    if (!node)
        return Outcome::NotFound;
    if (clashes(*node))
        return Outcome::NameTaken;
    node->values[kDXProjectName] = name;
    return Outcome::Done;
}

ProjectTree::Outcome ProjectTree::moveProject(const QString& id, qint64 toIndex)
{
    const auto place = std::ranges::find(m_projects, id, &Node::id);
    if (place == m_projects.end())
        return Outcome::NotFound;
    const qint64 fromIndex = place - m_projects.begin();
    Node project = std::move(*place);
    m_projects.erase(place);
    // In A B C D, moving A to 2 leaves B C D and inserts at 1, giving B A C D: A stands before C,
    // which was at 2. Moving D to 1 needs no shift.
    insert(m_projects, std::move(project), toIndex > fromIndex ? toIndex - 1 : toIndex);
    return Outcome::Done;
}

ProjectTree::Outcome ProjectTree::moveGroup(const QString& id, const QString& parentID, qint64 toIndex)
{
    Node* source = find(m_projects, [&](const Node& node) { return std::ranges::count(node.children, id, &Node::id); });
    if (!source)
        return Outcome::NotFound;
    const auto place = std::ranges::find(source->children, id, &Node::id);
    Node group = std::move(*place);
    // Erasing shifts the later siblings in the vector, so a pointer to the destination is taken
    // only afterwards. It also keeps the group's own name from clashing when it moves within its
    // parent.
    source->children.erase(place);

    // With the group taken out, a destination inside it can't be found.
    Node* destination = nodeWithID(parentID);
    if (!destination)
        return Outcome::NotFound;
    if (hasName(destination->children, group.name()))
        return Outcome::NameTaken;
    insert(destination->children, std::move(group), toIndex);
    return Outcome::Done;
}

ProjectTree::Nodes ProjectTree::readNodes(const QVariantList& list)
{
    Nodes nodes;
    for (const QVariant& item : list) {
        const QVariantMap values = item.toMap();
        nodes.push_back({values, readNodes(values.value(kChildrenKey).toList())});
    }
    return nodes;
}

QVariantList ProjectTree::writeNodes(const Nodes& nodes)
{
    QVariantList list;
    for (const Node& node : nodes) {
        QVariantMap values = node.values;
        // The values still hold the list that was read. Skipping the key once the last child has
        // gone would write that child back; a childless node that never had the key gets none.
        if (!node.children.empty() || values.contains(kChildrenKey))
            values[kChildrenKey] = writeNodes(node.children);
        list.append(values);
    }
    return list;
}

bool ProjectTree::hasName(const Nodes& nodes, const QString& name)
{
    return std::ranges::find(nodes, name, &Node::name) != nodes.end();
}

void ProjectTree::insert(Nodes& nodes, Node node, qint64 index)
{
    const bool inRange = index >= 0 && index < std::ssize(nodes);
    nodes.insert(inRange ? nodes.begin() + index : nodes.end(), std::move(node));
}

// The pointer leads into the vectors and holds only until nodes are added or removed.
ProjectTree::Node* ProjectTree::find(Nodes& nodes, const std::function<bool(const Node&)>& matches)
{
    for (Node& node : nodes) {
        if (matches(node))
            return &node;
        if (Node* found = find(node.children, matches))
            return found;
    }
    return nullptr;
}

ProjectTree::Node* ProjectTree::nodeWithID(const QString& id)
{
    return find(m_projects, [&](const Node& node) { return node.id() == id; });
}

} // namespace server
