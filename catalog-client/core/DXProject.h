#pragma once

#include "catalog-client/core/Models.h"
#include "platform/Guarded.h"
#include "platform/Result.h"

#include <QVariantMap>

class QObject;

namespace client {

/// Stored: the values are fixed.
enum class ProjectType { Project = 0, Group = 1 };

/// A node of a library's project tree: a project at the top, or a group at any depth below one.
class DXProject : public std::enable_shared_from_this<DXProject> {
public:
    static inline const QString kUndefinedID = QStringLiteral("UnDefined UUID");

    DXProject(QString id, QString name, QString dbName, ProjectType type, const LibraryPtr& library = {});

    /// Null without "id", "name" or "dbname".
    static ProjectPtr projectWithDictionary(const QVariantMap& dictionary, const LibraryPtr& library = {});
    /// Stands in for a project that an asset names and the tree lacks. Tell it by `isUndefined`, not by identity.
    static ProjectPtr undefinedProjectWithLibrary(const LibraryPtr& library);

    QVariantMap projectDictionary() const;

    const QString& id() const { return m_id; }
    const QString& dbName() const { return m_dbName; }
    ProjectType projectType() const { return m_type; }
    bool isGroup() const { return m_type != ProjectType::Project; }
    bool isUndefined() const { return m_id == kUndefinedID; }
    QString name() const { return m_name.get(); }

    LibraryPtr library() const { return m_library.lock(); }     ///< Null once the library is gone.
    ProjectPtr parent() const { return m_parent.get().lock(); } ///< Null for a project.
    ProjectPtr rootProject();                                   ///< A project's is itself.
    int level() const;                                          ///< 0 for a project.
    QList<ProjectPtr> childGroups() const { return m_childGroups.get(); }

    ProjectPtr groupWithID(const QString& id);               ///< This node or one at any depth below it.
    ProjectPtr findGroupWithName(const QString& name) const; ///< A direct child.
    bool isExistNameInChildGroups(const QString& name) const { return findGroupWithName(name) != nullptr; }
    QList<ProjectPtr> descendants() const; ///< Each group before its own.
    int descendantCount() const { return static_cast<int>(descendants().size()); }

    /// A name that a sibling has fails with 10002, or with the server's 45 in a network library.
    Result<ProjectPtr> addGroupWithName(const QString& name);
    void addGroupWithName(const QString& name, const QObject* context, Completion<ProjectPtr> completion);
    Result<> rename(const QString& name);
    void rename(const QString& name, const QObject* context, Completion<> completion);

    /// Moves a child to a drop position (see `ProjectTree::moveItem`) among its siblings or, when one is given, among
    /// the children of `newParent`. A move into the group's own subtree fails with 10001.
    Result<> moveItem(const ProjectPtr& group, int index, const ProjectPtr& newParent = {});
    void moveItem(const ProjectPtr& group, int index, const ProjectPtr& newParent, const QObject* context,
                  Completion<> completion);

    /// Removes a group at any depth, with its subtree; its assets are not looked at. 10005 in a network library.
    Result<> removeGroup(const ProjectPtr& group);
    void removeGroup(const ProjectPtr& group, const QObject* context, Completion<> completion);

private:
    friend class ProjectTree;

    const QString m_id;
    const QString m_dbName;
    const ProjectType m_type;
    const std::weak_ptr<DXLibrary> m_library;
    Guarded<QString> m_name;
    Guarded<std::weak_ptr<DXProject>> m_parent;
    Guarded<QList<ProjectPtr>> m_childGroups;
};

} // namespace client
