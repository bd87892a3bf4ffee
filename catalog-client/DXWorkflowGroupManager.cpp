#include "catalog-client/DXWorkflowGroupManager.h"

#include "platform/Texts.h"

namespace client {

QString workflowActionLocalizedString(const DXWorkflowItem& item)
{
    static const QHash<QString, QString> keys{
        {jobaction::kCopy, "workflow.action.copy"},
        {jobaction::kColor, "workflow.action.color"},
        {jobaction::kAddTags, "workflow.action.addtags"},
        {jobaction::kRemoveTags, "workflow.action.removetags"},
        {jobaction::kPreview, "workflow.action.encode.lowres"},
        {jobaction::kTranscode, "workflow.action.encode.hires"},
        {kCatalogingWorkflowID, "workflow.action.catalog"},
        {jobaction::kUpload, "workflow.action.upload"},
    };
    return keys.contains(item.action) ? LocalizedString(keys[item.action]) : QString();
}

static QString titleOfRun(const DXWorkflowItem& item)
{
    if (item.workflowID == kPreviewWorkflowID)
        return LocalizedString("workflow.encoding.lowres");
    return item.workflowID == kCatalogingWorkflowID ? LocalizedString("workflow.cataloging") : item.workflowName;
}

QList<DXWorkflowGroup> DXWorkflowGroupManager::extractWorkflowItems(const QList<DXWorkflowItem>& items)
{
    QList<DXWorkflowGroup> groups;
    for (const DXWorkflowItem& item : items) {
        const auto run = std::ranges::find(groups, item.instanceID, &DXWorkflowGroup::instanceID);
        if (run == groups.end())
            groups.append({item.workflowID, item.instanceID, titleOfRun(item), {item}});
        else
            run->workflowItems << item;
    }
    return groups;
}

bool DXWorkflowGroupManager::isFinishedWorkflowItems(const QList<DXWorkflowItem>& items)
{
    return std::ranges::none_of(items, [](const DXWorkflowItem& item) {
        return item.jobStatus == JobStatus::Waiting || item.jobStatus == JobStatus::Working;
    });
}

std::optional<DXWorkflowItem> DXWorkflowGroupManager::previewWorkflowItem(const QList<DXWorkflowItem>& items)
{
    std::optional<DXWorkflowItem> chosen;
    for (const DXWorkflowItem& item : items) {
        const bool holdsDoneJob = chosen && chosen->jobStatus == JobStatus::Done;
        if (item.workflowID == kPreviewWorkflowID && (item.jobStatus == JobStatus::Done || !holdsDoneJob))
            chosen = item;
    }
    return chosen;
}

} // namespace client
