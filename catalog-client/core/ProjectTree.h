#pragma once

#include "catalog-client/core/LibraryTree.h"

#include <QHash>

namespace client {

/// A library's projects and their groups. A local library's are changed in the package, a network library's by its
/// server. What a node does to itself and its children is asked of the node (`DXProject`).
class ProjectTree : public LibraryTree {
public:
    explicit ProjectTree(DXLibrary& library);

    QList<ProjectPtr> projects() const { return m_projects.get(); }
    ProjectPtr projectWithID(const QString& id) const; ///< A project, or a group at any depth.
    bool isExistNameInProjects(const QString& name) const;

    Result<QList<ProjectPtr>> loadProjects();
    void loadProjects(const QObject* context, Completion<QList<ProjectPtr>> completion);

    /// A name that is taken fails with 10002, or with the server's 45 in a network library.
    Result<ProjectPtr> addProjectWithName(const QString& name);
    void addProjectWithName(const QString& name, const QObject* context, Completion<ProjectPtr> completion);

    /// Fails with 10004 while the project or one of its groups holds an asset, and with 10005 in a network library.
    Result<> removeProject(const ProjectPtr& project);
    void removeProject(const ProjectPtr& project, const QObject* context, Completion<> completion);

    /// Moves a project to a drop position: before the one that stands at `index` now, or for the count to the end.
    Result<> moveItem(const ProjectPtr& project, int index);
    void moveItem(const ProjectPtr& project, int index, const QObject* context, Completion<> completion);

    /// Writes the file with a new hash. The operations above do so themselves.
    Result<> saveProjects();

private:
    friend class DXProject;

    // A null parent stands for the top level.
    Result<ProjectPtr> add(const ProjectPtr& parent, const QString& name);
    Result<> rename(const ProjectPtr& node, const QString& name);
    Result<> move(const ProjectPtr& node, const ProjectPtr& parent, int index);
    Result<> remove(const ProjectPtr& node);

    Guarded<QList<ProjectPtr>>& childrenOf(const ProjectPtr& parent);
    Result<> perform(const std::function<Result<>()>& edit);
    Result<> checkHolds(const ProjectPtr& node) const;
    Result<> checkNameIsFree(const ProjectPtr& parent, const QString& name);
    Result<> checkIsEmpty(const ProjectPtr& project);
    Result<> checkMove(const ProjectPtr& node, const ProjectPtr& parent, int index);
    Result<> place(const ProjectPtr& node, const ProjectPtr& parent, int index);
    ProjectPtr append(const ProjectPtr& parent, const QString& id, const QString& name);
    Result<QString> askServer(const QString& action, const QVariantMap& item);

    QVariantList entries() const override;
    std::function<void(const QVariantList&)> rebuilder() override;
    QList<ProjectPtr> build(const QVariantList& entries, const ProjectPtr& parent, QHash<QString, ProjectPtr>& known);

    Guarded<QList<ProjectPtr>> m_projects;
    /// Where each project stood in the list when last looked for: a page of assets asks for the project of each.
    mutable Guarded<QHash<QString, qsizetype>> m_placesByID;
};

} // namespace client
