/*
 * Turns the actions of a workflow into job items for one asset. The member m_next is a template
 * with what the next job starts from; jobFor() copies it, fills in the type, action word, output
 * and data, and changes nothing in the chain. Once a job is queued and has its jobID, it has to go
 * through advancePast() before the next jobFor(), or the next job would get the old input and
 * predecessor.
 */
#include "workflow/JobChain.h"

#include "platform/FileTags.h"
#include "platform/PathComponent.h"
#include "platform/Paths.h"
#include "platform/Values.h"
#include "service-links/request/Vocabulary.h"
#include "workflow/DXWorkflowUtil.h"

namespace {

constexpr int kVideoAssetType = 0;

QString textOf(const QVariant& value)
{
    return values::isText(value) ? value.toString() : QString();
}

QString inPackage(const QString& packageFolder, const QVariant& relativePath)
{
    const QString path = paths::join(packageFolder, textOf(relativePath));
    return paths::isBelow(path, packageFolder) ? path : QString();
}

} // namespace

// The type falls back to -1, because 0 would make a video of a record without a type.
JobAsset::JobAsset(const QVariantMap& record, const QString& packageFolder)
    : id(textOf(record.value(kDXAssetID))), name(textOf(record.value(kDXAssetName))),
      isVideo(values::toInteger(record.value(kDXAssetType), -1) == kVideoAssetType),
      masterPath(inPackage(packageFolder, record.value(kDXAssetMasterPath))),
      previewPath(inPackage(packageFolder, record.value(kDXAssetPreviewPath))),
      thumbnailPath(inPackage(packageFolder, record.value(kDXAssetThumbnailPath)))
{
    // Set in the body, because masterPath is declared after this member and would not yet be
    // constructed in the initializer list.
    isUnreadable =
        values::toBool(record.value(kDXAssetMediaUnreadable)) && !masterPath.endsWith(u".r3d", Qt::CaseInsensitive);
    // Without such a map the member keeps its default of true.
    if (const QVariant red = record.value(kDXAssetREDMeta); values::isMap(red))
        wantsREDTimecode = DXWorkflowUtil::boolValueFromObject(red.toMap().value("user_timecode_preference"));
}

// m_asset is declared before m_next and so is filled first; m_next must read from it, as the
// parameter has been moved from by then.
JobChain::JobChain(JobAsset asset, const DXWorkflowObject& workflow, const QString& dbName)
    : m_asset(std::move(asset)), m_next{.action = jobaction::kUnknown,
                                        .assetID = m_asset.id,
                                        .dbName = dbName,
                                        .workflowID = workflow.ID,
                                        .workflowName = workflow.name,
                                        .input = m_asset.masterPath}
{}

std::optional<DXJobItem> JobChain::jobFor(const DXWorkflowAction& action) const
{
    const auto job = [this](JobType type, const QString& word, const QString& output, const QVariantMap& data) {
        DXJobItem item = m_next;
        item.jobType = type;
        item.action = word;
        item.output = output;
        item.dataDict = data;
        return item;
    };
    // A metadata job names its input as its output too, so the job after it works on the same
    // file. The database is to be updated only while that file is still the master, not a copy or
    // a transcode.
    const auto metadataJob = [&](const QString& word, const QString& value) {
        return job(JobType::Metadata, word, m_next.input,
                   {{jobdata::kValue, value}, {jobdata::kUpdateDB, m_worksOnMaster}});
    };
    // After a transcode the file is no longer of the master's kind.
    const QString extension = paths::extension(m_next.input);

    using Type = DXWorkflowAction::Type;
    switch (action.actionType) {
    // An action without a type ends at the last return and gives the bare template, with the
    // unknown action word.
    case Type::None:
        break;
    case Type::Copy:
        return job(JobType::Copy, jobaction::kCopy, outputIn(action.selectedCopyOutputPath, extension), {});
    case Type::ColorLabel:
        return metadataJob(jobaction::kColor, files::colorString(action.color));
    case Type::AddTags:
        return metadataJob(jobaction::kAddTags, action.tags);
    case Type::RemoveTags:
        return metadataJob(jobaction::kRemoveTags, action.tags);
    case Type::FileTransfer:
        return job(JobType::Transfer, jobaction::kUpload, outputIn(action.selectedServer.url, extension),
                   action.selectedServer.toDictionary());
    case Type::Encoding: {
        if (!m_asset.isVideo)
            return std::nullopt;
        const EncodingFormat& format = action.selectedFormat;
        QVariantMap data = format.toDictionary();
        // The job's data is the format's own map with this one key added.
        data.insert(jobdata::kREDTimecode, m_asset.wantsREDTimecode);
        return job(JobType::Transcode, jobaction::kTranscode, outputIn(format.outputPath, format.extension), data);
    }
    }
    return m_next;
}

void JobChain::advancePast(const DXJobItem& job)
{
    // A transfer leaves nothing here to work on, so it runs beside the rest of the chain.
    if (job.jobType == JobType::Transfer)
        return;
    // For the chain copy, add tags, transfer, transcode, the tags go on the copy, and both the
    // transfer and the transcode follow the tag job and read the copy.
    m_next.input = job.output;
    m_next.prevJobID = job.jobID;
    if (job.jobType == JobType::Copy || job.jobType == JobType::Transcode)
        m_worksOnMaster = false;
}

QString JobChain::outputIn(const QString& folder, const QString& extension) const
{
    // With no folder chosen the job has no output and fails, instead of writing to the root folder.
    if (folder.isEmpty())
        return {};
    const QString fallback = paths::stem(m_asset.masterPath);
    const QString name = PathComponent::reduce(m_asset.name, fallback).text();
    // Reduced once more, because the extension can come from the stored format and has not been
    // through reduce() yet.
    return paths::join(folder, PathComponent::reduce(paths::appendExtension(name, extension), fallback).text());
}
