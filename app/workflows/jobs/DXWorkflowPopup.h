#pragma once

#include "platform/Clock.h"

#include <QObject>
#include <QPointer>

class DXComponentCellView;
class DXSlatePopover;
class QScrollArea;
class QVBoxLayout;
class QWidget;
struct RunningJob;

/// The popover that shows what the background workers are doing: for each of four kinds the jobs that run, side by
/// side where a worker has several lanes, and how many wait.
class DXWorkflowPopup : public QObject {
    Q_OBJECT
public:
    explicit DXWorkflowPopup(QObject* parent = nullptr);

    bool isShowWorkflowPopup() const;

    /// Opens it at the button, or closes it when it is open.
    void showWorkflowPopup(QWidget* button);

private:
    void loadCurrentWorkflowItems();
    /// Shows the jobs of one kind, each in a row of its own, and hides the rows left over.
    void showJobs(qsizetype kind, const QList<RunningJob>& jobs);
    void fitHeight();

    QScrollArea* m_area;
    QWidget* m_rows;
    QPointer<QWidget> m_button;
    DXSlatePopover* m_popover;
    QList<QVBoxLayout*> m_sections;             ///< One for each kind.
    QList<QList<DXComponentCellView*>> m_cells; ///< The rows of each kind; the first always shows.
    Timer m_workflowTimer;
    bool m_isLoading = false;
};
