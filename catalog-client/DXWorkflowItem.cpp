/*
 * Turns the job maps of the engine and the server into typed items. The plain item is read first,
 * and the asset item builds on it with the fields that only the engine's list of current jobs
 * needs.
 */
#include "catalog-client/DXWorkflowItem.h"

#include "catalog-client/core/DXCorvixUtil.h"
#include "platform/Format.h"
#include "platform/Values.h"

namespace client {

using namespace DXCorvixUtil;

std::optional<DXWorkflowItem> DXWorkflowItem::workflowItemWithDictionary(const QVariantMap& job)
{
    // Without a job ID in text form there is no item, as `DXWorkflowGroup` tells jobs apart by it
    // alone.
    if (!values::isText(job["jobid"]))
        return std::nullopt;
    return DXWorkflowItem{
        .workflowID = stringValueFromObject(job["workflowid"]),
        .workflowName = stringValueFromObject(job["workflowname"]),
        .instanceID = stringValueFromObject(job["instanceid"]),
        .jobID = stringValueFromObject(job["jobid"]),
        .action = stringValueFromObject(job["action"]),
        .jobStatus = static_cast<JobStatus>(integerValueFromObject(job["status"])),
        .progress = doubleValueFromObject(job["progress"]),
        .errorMessage = stringValueFromObject(job["error"]),
        .inputPath = stringValueFromObject(job["input"]),
        .outputPath = stringValueFromObject(job["output"]),
    };
}

std::optional<DXWorkflowAssetItem> DXWorkflowAssetItem::workflowAssetItemWithDictionary(const QVariantMap& job)
{
    const auto common = workflowItemWithDictionary(job);
    if (!common)
        return std::nullopt;
    DXWorkflowAssetItem item{*common};
    // Overrides the status read from the map, because a job in this list is by definition at work.
    item.jobStatus = JobStatus::Working;
    item.inputPath.clear();
    // Moves the value: `output` takes it over and `outputPath` is left empty.
    item.output = std::exchange(item.outputPath, {});
    item.dbName = stringValueFromObject(job["dbname"]);
    item.assetID = stringValueFromObject(job["assetid"]);
    item.infoDictionary = job["data"].toMap();
    item.queueCount = integerValueFromObject(job["queuecount"]);
    return item;
}

// Depends on `jobType`, which the map does not supply and the caller has to set first. A transfer
// with details is described by its protocol, user, server and port, a transcoding by its format
// name, and the rest by an empty text.
QString DXWorkflowAssetItem::infoDescription() const
{
    const auto text = [this](const char* key) { return stringValueFromObject(infoDictionary[key]); };
    if (jobType == JobType::Transfer && !infoDictionary.isEmpty()) {
        return formatText("%@://%@@%@:%ld", text("protocol"), text("username"), text("server"),
                          integerValueFromObject(infoDictionary["port"]));
    }
    return jobType == JobType::Transcode ? text("selectedFormatName") : QString();
}

} // namespace client
