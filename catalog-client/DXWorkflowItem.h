#pragma once

#include "catalog-client/core/Models.h"
#include "service-links/request/JobTypes.h"

#include <QVariantMap>

#include <optional>

namespace client {

/// One job of a workflow, run for one asset.
struct DXWorkflowItem {
    QString workflowID;
    QString workflowName;
    QString instanceID; ///< The run of the workflow that made the job.
    QString jobID;
    QString action;
    JobStatus jobStatus = JobStatus::Waiting;
    double progress = 0; ///< In percent.
    QString errorMessage;
    QString inputPath;
    QString outputPath;

    /// Nothing unless "jobid" is a text.
    static std::optional<DXWorkflowItem> workflowItemWithDictionary(const QVariantMap& job);
};

/// The job of one type that the engine is working on.
struct DXWorkflowAssetItem : DXWorkflowItem {
    JobType jobType = JobType::Copy;
    QString dbName;
    QString assetID;
    AssetPtr asset;
    QString output;
    QVariantMap infoDictionary; ///< The job's data, such as the transfer server or the chosen format.
    qint64 queueCount = 0;      ///< The jobs of the same type that wait.

    /// Nothing unless "jobid" is a text. `jobType` and `asset` are the caller's to fill.
    static std::optional<DXWorkflowAssetItem> workflowAssetItemWithDictionary(const QVariantMap& job);

    /// The server of an upload or the format of a transcode, in one line; else empty.
    QString infoDescription() const;
};

} // namespace client
