#pragma once

#include "catalog-client/DXWorkflowItem.h"

#include <QWidget>

class DXProgressIndicator;
class DXSlateImageView;
class DXSlateLabel;
class QAbstractButton;
class QLabel;
class QStackedLayout;

/// One job that a worker is at. Without an asset the worker is idle.
struct RunningJob {
    client::DXWorkflowAssetItem item;
    bool outputExists = false;
};

/// One row of the job popover. Its height never changes, so that a cancel button does not slide under the pointer.
class DXComponentCellView : public QWidget {
    Q_OBJECT
public:
    explicit DXComponentCellView(JobType type);

    void showJob(const RunningJob& job);

    /// Only the first row of a kind of job carries the title band, with the count of those that wait.
    void setTitleShown(bool shown);

    /// The job that is shown; empty when there is none.
    QString jobID() const { return m_item.asset ? m_item.jobID : QString(); }

private:
    QWidget* makeJobView();
    void showAsset();
    void showPlace();

    client::DXWorkflowAssetItem m_item;
    QWidget* m_title;
    QStackedLayout* m_body;
    DXSlateLabel* m_subTitle;
    DXSlateLabel* m_remainingCount;
    DXSlateImageView* m_thumbnail;
    QLabel* m_kindIcon;
    DXSlateLabel* m_assetName;
    DXSlateLabel* m_facts;
    QLabel* m_libraryIcon;
    DXSlateLabel* m_libraryName;
    QLabel* m_categoryIcon;
    DXSlateLabel* m_categoryName;
    DXSlateLabel* m_destination;
    DXProgressIndicator* m_ring;
    DXSlateLabel* m_progress;
    QAbstractButton* m_reveal;
};
