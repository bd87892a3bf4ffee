/*
 * Lists the jobs of the watched asset as a two-level tree, with workflow runs as headings and
 * their jobs below. Each report of the watcher goes through m_groups, which sorts the jobs into
 * runs, and showJobs then brings the rows in line with them. A change of asset empties the groups
 * first. A click or Return on a job loads its present state in the background and hands it to
 * explain, which words it and offers to reveal the output or to retry.
 */
#include "app/metadata/basic/JobListView.h"

#include "app/Utils/DXAlertBox.h"
#include "app/Utils/DXAppData.h"
#include "app/Utils/DXFinderMenu.h"
#include "catalog-client/AssetWorkflows.h"
#include "controls/Indicators.h"
#include "controls/Look.h"
#include "platform/Files.h"
#include "platform/Texts.h"
#include "platform/desktop/Desktop.h"

using namespace client;

namespace {

enum Column { Name, Progress, ColumnCount };
// Set on job rows only: a heading has no ID, which is how restartWorkflowAction tells the two
// apart.
constexpr int kJobIDRole = Qt::UserRole;
constexpr int kFewestRows = 3;
constexpr double kWholePercent = 100;

QIcon progressRing(double fraction)
{
    constexpr int kSharpness = 2;
    QPixmap picture(QSize(look::kIconSize, look::kIconSize) * kSharpness);
    // The picture has twice the pixels each way, and this ratio keeps the painter's coordinates in
    // icon units, so the ring fills the icon and stays sharp on dense screens.
    picture.setDevicePixelRatio(kSharpness);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    DXProgressIndicator::paintRing(painter, QRect(0, 0, look::kIconSize, look::kIconSize), fraction);
    // The pixmap is copied into the icon on return, and painting on it has to be over by then.
    painter.end();
    return picture;
}

QIcon statusIcon(const DXWorkflowItem& job)
{
    switch (job.jobStatus) {
    case JobStatus::Working:
        // Progress comes in percent: 45 draws 0.45 of the ring, and values outside 0 to 100 draw
        // an empty or a full one.
        return progressRing(std::clamp(job.progress / kWholePercent, 0.0, 1.0));
    case JobStatus::Done:
        return look::icon("check-circle-fill", look::colors().success);
    case JobStatus::Failed:
        return look::icon("exclamation-circle-fill", look::colors().danger);
    default:
        return look::icon("clock", look::colors().secondaryText);
    }
}

QString progressText(const DXWorkflowItem& job)
{
    // At 0 or beyond 100 the number would tell nothing, so only the ring is shown.
    const bool isKnown = job.jobStatus == JobStatus::Working && job.progress > 0 && job.progress <= kWholePercent;
    return isKnown ? formatText("%2.1f%%", job.progress) : QString();
}

/// A failed job says why in its row, and in full in its tool tip; the others leave both to the icon.
std::pair<QString, QString> rowTexts(const DXWorkflowItem& job)
{
    const QString name = workflowActionLocalizedString(job);
    if (job.jobStatus != JobStatus::Failed)
        return {name, {}};
    // simplified() folds line breaks and runs of spaces into single spaces, so that the reason
    // fits one row. The tool tip below takes the message trimmed only, with its lines kept. A
    // message of nothing but spaces counts as no reason.
    const QString reason = job.errorMessage.simplified();
    // Only a local library's jobs can be tried again from here.
    const QString retry = DXAppData::sharedData().isLocalLibrary() ? LocalizedString("workflow.job.failed.retry") : "";
    if (reason.isEmpty())
        return {LocalizedString("workflow.job.failed.row", name),
                LocalizedString("workflow.job.failed.tip", name) + retry};
    return {LocalizedString("workflow.job.failed.reason.row", name, reason),
            LocalizedString("workflow.job.failed.reason.tip", name, job.errorMessage.trimmed()) + retry};
}

/// Rows are changed in place, so that a poll folds and unfolds nothing.
QStandardItem& cell(QStandardItem& parent, int row, Column column)
{
    // setRowCount adds rows without items in them, so a cell may still be null here. The parent
    // takes ownership of the new item.
    if (!parent.child(row, column))
        parent.setChild(row, column, new QStandardItem);
    return *parent.child(row, column);
}

} // namespace

JobListView::JobListView(JobWatcher& watcher) : m_watcher(watcher), m_rows(new QStandardItemModel(0, ColumnCount, this))
{
    setModel(m_rows);
    setAccessibleName(LocalizedString("inspector.section.jobs"));
    // The height is always that of sizeHint, which makes room for the rows, so the page around the
    // list does the scrolling.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setSelectionMode(NoSelection);
    setEditTriggers(NoEditTriggers);
    setAlternatingRowColors(true);
    setBackgroundColor(look::colors().content);
    header()->setStretchLastSection(false);
    header()->setSectionResizeMode(Name, QHeaderView::Stretch);
    header()->setSectionResizeMode(Progress, QHeaderView::ResizeToContents);

    // The old asset's rows go at once, without waiting for a report. As no rows are left then, the
    // new asset's first report counts every run as new and unfolds it.
    connect(&watcher, &JobWatcher::assetChanged, this, [this] {
        m_groups.flush();
        showJobs(true);
    });
    // Jobs that were purged meanwhile leave the list then; the rows stay until the next report replaces them.
    connect(&watcher, &JobWatcher::refreshed, this, [this] { m_groups.flush(); });
    connect(&watcher, &JobWatcher::reported, this, [this](const JobWatcher::Report& report) {
        showJobs(m_groups.extractWorkflowItems(report.jobs, m_watcher.asset()));
    });
    connect(this, &QTreeView::clicked, this, &JobListView::restartWorkflowAction);
    shouldKeyPress = [this](QKeyEvent* event) {
        if (event->key() == Qt::Key_Return)
            restartWorkflowAction(currentIndex());
        return true;
    };
}

QSize JobListView::sizeHint() const
{
    // Counted as if all runs were unfolded: runs of 3 and 1 jobs need 4 + 2 = 6 rows. An empty
    // list still gets 3. The width of 0 leaves the width to the layout.
    qsizetype rows = 0;
    for (const DXWorkflowGroup& group : m_groups.workflowGroups())
        rows += 1 + group.workflowItems.size();
    return {0, std::max(static_cast<int>(rows), kFewestRows) * look::kRowHeight + 2 * frameWidth()};
}

void JobListView::showJobs(bool isFresh)
{
    const QList<DXWorkflowGroup>& groups = m_groups.workflowGroups();
    // Read before setRowCount changes it, or no run would ever count as new. With 2 rows shown and
    // 3 groups reported, only the third run is unfolded, and the first two stay as the user left
    // them.
    const int knownRuns = isFresh ? 0 : m_rows->rowCount();
    m_rows->setRowCount(static_cast<int>(groups.size()));
    for (int run = 0; const DXWorkflowGroup& group : groups) {
        QStandardItem& heading = cell(*m_rows->invisibleRootItem(), run, Name);
        heading.setText(group.workflowName);
        heading.setIcon(look::icon("diagram-2", look::colors().secondaryText));
        heading.setRowCount(static_cast<int>(group.workflowItems.size()));
        for (int row = 0; const DXWorkflowItem& job : group.workflowItems) {
            QStandardItem& name = cell(heading, row, Name);
            const auto [text, tip] = rowTexts(job);
            name.setText(text);
            name.setToolTip(tip);
            // An empty brush would be drawn as black: the others take the view's own text colour.
            if (job.jobStatus == JobStatus::Failed)
                name.setForeground(look::colors().danger);
            else
                name.setData(QVariant(), Qt::ForegroundRole);
            name.setIcon(statusIcon(job));
            name.setData(job.jobID, kJobIDRole);
            // The row is advanced in its last use, so both cells of a job get the same one.
            cell(heading, row++, Progress).setText(progressText(job));
        }
        if (run++ >= knownRuns)
            expand(heading.index());
    }
    // The size hint depends on the number of jobs, and the layout asks for it again only when
    // told.
    updateGeometry();
}

void JobListView::restartWorkflowAction(const QModelIndex& row)
{
    // The ID is kept in the first column, so a click on the progress has to be led there. An
    // invalid index, as Return gives without a current row, yields an empty ID.
    const QString jobID = row.siblingAtColumn(Name).data(kJobIDRole).toString();
    if (jobID.isEmpty() || !DXAppData::sharedData().isLocalLibrary())
        return;
    // The row may be older than the job's real state, so the jobs are loaded again, and a job that
    // is gone by now brings up nothing. Loading and the look at the output file may take time,
    // which is why both happen in the background. Asset and ID are copied, as the watcher may have
    // moved on meanwhile.
    dispatch::background([this, self = dispatch::Recipient(this), asset = m_watcher.asset(), jobID] {
        for (const DXWorkflowItem& job : AssetWorkflows(asset).loadWorkflowItems()) {
            if (job.jobID == jobID)
                self.post([this, job, hasOutput = files::exists(job.outputPath)] { explain(job, hasOutput); });
        }
    });
}

void JobListView::explain(const DXWorkflowItem& job, bool hasOutput)
{
    const QString name = workflowActionLocalizedString(job);
    switch (job.jobStatus) {
    case JobStatus::Waiting:
        return DXAlertBox::showOKAlertBoxWithMessage(LocalizedString("workflow.jobstatus.ready", name));
    case JobStatus::Working:
        return DXAlertBox::showOKAlertBoxWithMessage(LocalizedString("workflow.jobstatus.working", name));
    case JobStatus::Done:
        // Revealing is offered only when the output was found on the disk.
        if (!hasOutput)
            return DXAlertBox::showOKAlertBoxWithMessage(LocalizedString("workflow.jobstatus.success", name));
        return DXAlertBox::confirm(LocalizedString("workflow.jobstatus.success.reveal", name), this,
                                   [job] { DXFinderMenu::reveal(job.outputPath); });
    case JobStatus::Failed:
        // This variable can stand in the switch without braces because its case is the last: a
        // jump to a later label past its initialisation would not compile.
        const QString question = job.errorMessage.isEmpty()
                                     ? LocalizedString("workflow.jobstatus.failed", name)
                                     : LocalizedString("workflow.jobstatus.failed.error", name, job.errorMessage);
        return DXAlertBox::confirm(question, this, [this, job] {
            AssetWorkflows::retryWorklfowWithJobID(job.jobID);
            // Shows the retry without waiting for the next regular poll. refresh() also flushes
            // the groups, so that the coming report builds them anew.
            m_watcher.refresh();
        });
    }
}
