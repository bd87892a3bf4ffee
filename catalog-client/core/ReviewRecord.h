#pragma once

#include "catalog-client/core/AssetTypes.h"

#include <QString>

namespace client {

/// The key under which an asset's document keeps its review.
inline const QString kReviewNamespace = QStringLiteral("vuzurozu");

/// A review's "JobStatus" as it is stored.
inline QString reviewJobStatusString(ReviewStatus status)
{
    switch (status) {
    case ReviewStatus::Requested:
        return QStringLiteral("Requested");
    case ReviewStatus::Approved:
        return QStringLiteral("Approved");
    case ReviewStatus::Rejected:
        return QStringLiteral("Rejected");
    case ReviewStatus::Canceled:
        return QStringLiteral("Canceled");
    default:
        return QStringLiteral("None");
    }
}

} // namespace client
