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

bool DXWorkflowGroupManager::extractWorkflowItems(const QList<DXWorkflowItem>& items, const AssetPtr& asset)
{
    const bool isAfresh = !m_asset || m_asset != asset;
    if (isAfresh)
        m_groups.clear();
    m_asset = asset;

    for (const DXWorkflowItem& item : items) {
        QList<DXWorkflowItem>& held = workflowGroupFor(item).workflowItems;
        if (const auto found = std::ranges::find(held, item.jobID, &DXWorkflowItem::jobID); found != held.end())
            *found = item;
        else
            held << item;
    }
    return isAfresh;
}

DXWorkflowGroup& DXWorkflowGroupManager::workflowGroupFor(const DXWorkflowItem& item)
{
    const auto found = std::ranges::find(m_groups, item.instanceID, &DXWorkflowGroup::instanceID);
    if (found != m_groups.end())
        return *found;
    const QString title = item.workflowID == kPreviewWorkflowID      ? LocalizedString("workflow.encoding.lowres")
                          : item.workflowID == kCatalogingWorkflowID ? LocalizedString("workflow.cataloging")
                                                                     : item.workflowName;
    return m_groups.emplace_back(DXWorkflowGroup{item.workflowID, item.instanceID, title, {}});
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
