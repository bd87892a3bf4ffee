#pragma once

#include "app/metadata/basic/JobWatcher.h"
#include "catalog-client/DXWorkflowGroupManager.h"
#include "controls/DXSlateOutlineView.h"

class QStandardItemModel;

/// The jobs of one asset, by workflow run. In a local library, a click on a job tells more and can retry it.
class JobListView : public DXSlateOutlineView {
    Q_OBJECT

public:
    explicit JobListView(JobWatcher& watcher);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

private:
    /// `isFresh`: the groups are another asset's, and all unfold.
    void showJobs(bool isFresh);
    void restartWorkflowAction(const QModelIndex& row);
    void explain(const client::DXWorkflowItem& job, bool hasOutput);

    JobWatcher& m_watcher;
    client::DXWorkflowGroupManager m_groups;
    QStandardItemModel* m_rows;
};
