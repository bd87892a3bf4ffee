#pragma once

#include "catalog-client/core/Models.h"
#include "workflow/DXWorkflowCriteria.h"

#include <QStandardItemModel>

/// The clipboard's format for copied workflows. Like a drag's, it is a property list of their dictionaries.
inline const QString kWorkflowClipboardType = QStringLiteral("PASTEBOARD_WORKFLOW");

/// Rows of workflows, on their own or below the projects that they are attached to. They can be dragged onto projects.
class WorkflowModel : public QStandardItemModel {
    Q_OBJECT
public:
    enum Role {
        WorkflowIDRole = Qt::UserRole, ///< Empty for a project.
        ProjectIDRole,                 ///< A project's own, or that of the one which a workflow is listed under.
    };

    using QStandardItemModel::QStandardItemModel;

    void showWorkflows(const QList<DXWorkflowObject>& workflows);
    void showProjects(const QList<client::ProjectPtr>& projects, const DXWorkflowCriteria& criteria);

    /// Nothing for a project.
    std::optional<DXWorkflowObject> workflowAt(const QModelIndex& index) const;

    /// The rows' workflows, packed for a drag or the clipboard. Null when a project is among them.
    QMimeData* pack(const QModelIndexList& rows, const QString& type) const;

    /// The dictionaries of what was packed so.
    static QVariantList unpack(const QMimeData* data, const QString& type);

    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    /// Never a move, after which a view would remove the rows itself.
    Qt::DropActions supportedDropActions() const override { return Qt::CopyAction; }
    bool canDropMimeData(const QMimeData* data, Qt::DropAction, int, int, const QModelIndex& parent) const override;
    bool dropMimeData(const QMimeData* data, Qt::DropAction, int, int, const QModelIndex& parent) override;

signals:
    /// Those that come from another project have it as their `tag`.
    void workflowsDropped(const QList<DXWorkflowObject>& workflows, const QString& projectID);

private:
    QStandardItem* makeRow(const DXWorkflowObject& workflow);

    QHash<QString, DXWorkflowObject> m_workflows; ///< By ID.
};
