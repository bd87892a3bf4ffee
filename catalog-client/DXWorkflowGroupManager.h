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

/// Makes sense of the jobs of one asset.
namespace DXWorkflowGroupManager {

/// By run. Runs and jobs come in the order of their first appearance, so they keep their places from poll to poll.
QList<DXWorkflowGroup> extractWorkflowItems(const QList<DXWorkflowItem>& items);

/// Whether none of them waits or works.
bool isFinishedWorkflowItems(const QList<DXWorkflowItem>& items);

/// The last preview job that is done; else the last one.
std::optional<DXWorkflowItem> previewWorkflowItem(const QList<DXWorkflowItem>& items);

} // namespace DXWorkflowGroupManager

} // namespace client
