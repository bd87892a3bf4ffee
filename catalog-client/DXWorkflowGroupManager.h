#pragma once

#include "catalog-client/DXWorkflowItem.h"

namespace client {

/// What a job does, in words for the user; empty for an unknown action.
QString workflowActionLocalizedString(const DXWorkflowItem& item);

/// The jobs of one run of one workflow.
struct DXWorkflowGroup {
    QString workflowID;
    QString instanceID;
    QString workflowName;                ///< As shown.
    QList<DXWorkflowItem> workflowItems; ///< In the order of their first appearance, one for each job ID.

    /// Of the job with the item's ID; -1 when it holds none.
    qsizetype indexOfWorkflowItem(const DXWorkflowItem& item) const;
    /// A job held already takes the item's status, progress and error, and keeps its place; another is appended.
    void addWorkflowItem(const DXWorkflowItem& item);
};

/// Files the jobs of one asset by run, and keeps runs and jobs in their places from one poll to the next, so that a
/// list of them can be changed in place.
class DXWorkflowGroupManager {
public:
    /// Merges one poll's jobs into the groups held when they are those of the same asset object; otherwise starts
    /// afresh with them, and answers true. A job that a later poll no longer lists stays until then.
    bool extractWorkflowItems(const QList<DXWorkflowItem>& items, const AssetPtr& asset);

    /// Merges the jobs into the groups held, each into the group of its run.
    void extractWorkflowItems(const QList<DXWorkflowItem>& items);

    /// Forgets the asset and its groups.
    void flush();

    const AssetPtr& asset() const { return m_asset; }
    const QList<DXWorkflowGroup>& workflowGroups() const { return m_workflowGroups; }

    /// Whether none of them waits or works.
    static bool isFinishedWorkflowItems(const QList<DXWorkflowItem>& items);

    /// The last preview job that is done; else the last one.
    static std::optional<DXWorkflowItem> previewWorkflowItem(const QList<DXWorkflowItem>& items);

private:
    /// The run's group; a new one for a run not seen yet, named after the item.
    DXWorkflowGroup& workflowGroupFor(const DXWorkflowItem& item);

    AssetPtr m_asset;
    QList<DXWorkflowGroup> m_workflowGroups; ///< In the order of their first appearance, one for each run.
};

} // namespace client
