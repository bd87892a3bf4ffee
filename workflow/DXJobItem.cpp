/*
 * Converts a job to and from a dictionary. Both directions walk one table of keys and members, so
 * a text field listed there is written and read under the same key; the job type and the data are
 * handled apart.
 */
#include "workflow/DXJobItem.h"

#include "platform/Values.h"
#include "service-links/request/Vocabulary.h"

namespace {

constexpr std::pair<const char*, QString DXJobItem::*> kTexts[] = {
    {"jobid", &DXJobItem::jobID},   {"action", &DXJobItem::action},         {"assetid", &DXJobItem::assetID},
    {"dbname", &DXJobItem::dbName}, {"workflowid", &DXJobItem::workflowID}, {"workflowname", &DXJobItem::workflowName},
    {"input", &DXJobItem::input},   {"output", &DXJobItem::output},         {"prevjobid", &DXJobItem::prevJobID},
};

} // namespace

QVariantMap DXJobItem::jobDictionary() const
{
    QVariantMap dictionary{{kDXJobType, static_cast<int>(jobType)}, {"data", dataDict}};
    for (const auto& [key, member] : kTexts)
        dictionary.insert(key, this->*member);
    return dictionary;
}

std::optional<DXJobItem> DXJobItem::fromDictionary(const QVariantMap& dictionary)
{
    DXJobItem job;
    for (const auto& [key, member] : kTexts)
        job.*member = dictionary.value(key).toString();
    // A job needs both IDs. Any other text may be missing and is then left empty.
    if (job.jobID.isEmpty() || job.assetID.isEmpty())
        return std::nullopt;
    job.jobType = static_cast<JobType>(values::toInteger(dictionary.value(kDXJobType), -1));
    job.dataDict = dictionary.value("data").toMap();
    return job;
}
