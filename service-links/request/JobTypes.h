#pragma once

#include <QString>

/// Which worker a job is for. Stored: the values are fixed.
enum class JobType {
    Unknown = -1, ///< Made from an action that we don't know; no worker asks for it.
    Copy = 0,
    Transfer = 1,
    Metadata = 2,
    Preview = 3,
    Transcode = 4,
    Cataloging = 5
};

/// Stored: the values are fixed.
enum class JobStatus { Waiting = 0, Working = 1, Done = 2, Failed = 3 };

/// The action words of jobs.
namespace jobaction {
inline const QString kCopy = QStringLiteral("copy");
inline const QString kColor = QStringLiteral("color");
inline const QString kAddTags = QStringLiteral("addtags");
inline const QString kRemoveTags = QStringLiteral("removetags");
inline const QString kUpload = QStringLiteral("upload");
inline const QString kTranscode = QStringLiteral("highres transcoding");
inline const QString kPreview = QStringLiteral("lowres transcoding");
inline const QString kUnknown = QStringLiteral("unknown");
} // namespace jobaction

/// The workflow IDs and names of jobs that no workflow made. No workflow may use them.
inline const QString kPreviewWorkflowID = QStringLiteral("lowres transcoding");
inline const QString kCatalogingWorkflowID = QStringLiteral("cataloging");
