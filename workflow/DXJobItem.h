#pragma once

#include "service-links/request/JobTypes.h"

#include <QVariantMap>

#include <optional>

/// The keys of a job's `dataDict`.
namespace jobdata {
inline const QString kValue = QStringLiteral("value");       ///< A colour's name, or tags with commas between.
inline const QString kUpdateDB = QStringLiteral("updatedb"); ///< Whether the catalog's record changes with the file.
inline const QString kThumbnailPath = QStringLiteral("thumbnailpath");
inline const QString kREDTimecode = QStringLiteral("redtimeocode");
inline const QString kPassword = QStringLiteral("password"); ///< Added as a transfer job is handed out; never stored.
} // namespace jobdata

/// One job, as a worker receives it.
struct DXJobItem {
    QString jobID;
    JobType jobType = JobType::Unknown;
    QString action;
    QString assetID;
    QString dbName;
    QString workflowID;
    QString workflowName;
    QString input;
    QString output;
    QString prevJobID; ///< The job that must be done first; empty for the first of a chain.
    QVariantMap dataDict;

    /// The form that crosses links.
    QVariantMap jobDictionary() const;

    /// Nothing when the job's or the asset's ID is missing.
    static std::optional<DXJobItem> fromDictionary(const QVariantMap& dictionary);
};
