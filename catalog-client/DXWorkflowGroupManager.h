#pragma once

#include "catalog-client/DXWorkflowItem.h"

namespace client {

/// What a job does, in words for the user; empty for an unknown action.
QString workflowActionLocalizedString(const DXWorkflowItem& item);

/// The jobs of one run of one workflow.
struct DXWorkflowGroup {
    QString workflowID;
    QString instanceID;
    QString workflowName; ///< As shown.
    QList<DXWorkflowItem> workflowItems;
};

/// Files one asset's jobs by run. Groups and jobs keep their places from one poll to the next.
class DXWorkflowGroupManager {
public:
    const QList<DXWorkflowGroup>& workflowGroups() const { return m_groups; }

    /// Merges a poll into the groups. True when they were built afresh, as they are for another asset.
    bool extractWorkflowItems(const QList<DXWorkflowItem>& items, const AssetPtr& asset);

    /// Forgets the asset and its jobs.
    void flush() { *this = {}; }

    /// Whether none of them waits or works.
    static bool isFinishedWorkflowItems(const QList<DXWorkflowItem>& items);

    /// The last preview job that is done; else the last one.
    static std::optional<DXWorkflowItem> previewWorkflowItem(const QList<DXWorkflowItem>& items);

private:
    DXWorkflowGroup& workflowGroupFor(const DXWorkflowItem& item);

    AssetPtr m_asset;
    QList<DXWorkflowGroup> m_groups;
};

} // namespace client
