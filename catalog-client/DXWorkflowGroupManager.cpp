/*
 * Sorts an asset's jobs into groups, one for each workflow run, and words them for the user. Each
 * poll's items pass through `extractWorkflowItems`, which finds or makes the group by instance ID
 * and then updates or appends the job by job ID. Nothing is reordered or dropped until `flush`, so
 * positions seen earlier stay valid between polls.
 */
#include "catalog-client/DXWorkflowGroupManager.h"

#include "platform/Texts.h"

namespace client {

QString workflowActionLocalizedString(const DXWorkflowItem& item)
{
    // Keyed by action; cataloging is the exception, found under its workflow ID.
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

// The two built-in workflows get a translated title, and others keep the name that came with the
// job.
static QString titleOfRun(const DXWorkflowItem& item)
{
    if (item.workflowID == kPreviewWorkflowID)
        return LocalizedString("workflow.encoding.lowres");
    return item.workflowID == kCatalogingWorkflowID ? LocalizedString("workflow.cataloging") : item.workflowName;
}

qsizetype DXWorkflowGroup::indexOfWorkflowItem(const DXWorkflowItem& item) const
{
    const auto held = std::ranges::find(workflowItems, item.jobID, &DXWorkflowItem::jobID);
    return held == workflowItems.end() ? -1 : held - workflowItems.begin();
}

void DXWorkflowGroup::addWorkflowItem(const DXWorkflowItem& item)
{
    const qsizetype index = indexOfWorkflowItem(item);
    if (index < 0)
        return workflowItems.append(item);
    // The reason goes with the status: a job tried again that fails anew must not show why it failed before.
    DXWorkflowItem& held = workflowItems[index];
    held.jobStatus = item.jobStatus;
    held.progress = item.progress;
    held.errorMessage = item.errorMessage;
}

bool DXWorkflowGroupManager::extractWorkflowItems(const QList<DXWorkflowItem>& items, const AssetPtr& asset)
{
    // Assets are compared as objects, so the same asset loaded anew starts afresh. With no asset
    // held it is fresh too, even if `asset` is null.
    const bool isFresh = !m_asset || m_asset != asset;
    if (isFresh) {
        flush();
        m_asset = asset;
    }
    extractWorkflowItems(items);
    return isFresh;
}

void DXWorkflowGroupManager::extractWorkflowItems(const QList<DXWorkflowItem>& items)
{
    for (const DXWorkflowItem& item : items)
        workflowGroupFor(item).addWorkflowItem(item);
}

void DXWorkflowGroupManager::flush()
{
    m_asset = nullptr;
    m_workflowGroups.clear();
}

DXWorkflowGroup& DXWorkflowGroupManager::workflowGroupFor(const DXWorkflowItem& item)
{
    // The reference returned points into the list and holds only until the next append, so it has
    // to be used at once.
    const auto run = std::ranges::find(m_workflowGroups, item.instanceID, &DXWorkflowGroup::instanceID);
    if (run != m_workflowGroups.end())
        return *run;
    m_workflowGroups.append({item.workflowID, item.instanceID, titleOfRun(item)});
    return m_workflowGroups.last();
}

// An empty list counts as finished.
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
        // A done job always replaces the choice, another only while no done one is held. Done,
        // Working gives the first; Working, Waiting gives the second; Done, Done gives the second.
        if (item.workflowID == kPreviewWorkflowID && (item.jobStatus == JobStatus::Done || !holdsDoneJob))
            chosen = item;
    }
    return chosen;
}

} // namespace client
