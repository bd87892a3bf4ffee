#pragma once

#include "workflow/DXJobItem.h"
#include "workflow/DXWorkflowObject.h"

/// What jobs need to know of an asset.
struct JobAsset {
    JobAsset(const QVariantMap& record, const QString& packageFolder);

    QString id;
    QString name;
    bool isVideo = false;
    /// Marked as media that could not be read when it was imported, which no preview can be made of. Not a RED clip:
    /// no decoder here reads one, but its previews come from REDline.
    bool isUnreadable = false;
    bool wantsREDTimecode = true;

    /// Absolute; empty where the record names none, or one outside the package.
    QString masterPath;
    QString previewPath;
    QString thumbnailPath;
};

/// Plans the jobs of one workflow for one asset: each works on the output of the one before it.
class JobChain {
public:
    JobChain(JobAsset asset, const DXWorkflowObject& workflow, const QString& dbName);

    /// The job of the next action; nothing when the action does not apply to this asset.
    std::optional<DXJobItem> jobFor(const DXWorkflowAction& action) const;

    /// Moves on behind a job that has been queued under its `jobID`.
    void advancePast(const DXJobItem& job);

private:
    QString outputIn(const QString& folder, const QString& extension) const;

    const JobAsset m_asset;
    DXJobItem m_next; ///< What the next job is, whatever its action.
    bool m_worksOnMaster = true;
};
