#pragma once

#include <QVariantMap>

#include <optional>
#include <vector>

namespace server {

/// A library's projects, and the groups below them, while they are being changed.
class ProjectTree {
public:
    /// Stored: the values are fixed.
    enum class NodeType { Project = 0, Group = 1 };

    /// After anything but `Done` the tree must be thrown away, not saved.
    enum class Outcome { Done, NameTaken, NotFound };

    /// From, and to, the "projects" array of the project file. Keys that are not known here are kept.
    explicit ProjectTree(const QVariantList& projects);
    QVariantList projects() const;

    /// Appends a node. A project has no parent, so its `parentID` is not looked at.
    Outcome create(NodeType type, const QString& parentID, const QString& id, const QString& name,
                   const QString& dbName);

    /// A group's new name is compared with those of the children of `parentID`.
    Outcome renameProject(const QString& id, const QString& name);
    Outcome renameGroup(const QString& parentID, const QString& id, const QString& name);

    /// `toIndex` counts with the project still in its place. Out of range means last.
    Outcome moveProject(const QString& id, qint64 toIndex);

    /// `toIndex` counts once the group has been taken out. Out of range means last.
    Outcome moveGroup(const QString& id, const QString& parentID, qint64 toIndex);

private:
    struct Node {
        QVariantMap values;
        std::vector<Node> children;

        QString id() const;
        QString name() const;
    };
    using Nodes = std::vector<Node>;

    static Nodes readNodes(const QVariantList& list);
    static QVariantList writeNodes(const Nodes& nodes);
    static bool hasName(const Nodes& nodes, const QString& name);
    static void insert(Nodes& nodes, Node node, qint64 index);

    /// The first node that matches, parents before their children.
    static Node* find(Nodes& nodes, const std::function<bool(const Node&)>& matches);
    Node* nodeWithID(const QString& id);

    Nodes m_projects;
};

} // namespace server
