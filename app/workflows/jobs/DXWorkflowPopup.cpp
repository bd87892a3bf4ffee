#include "app/workflows/jobs/DXWorkflowPopup.h"

#include "app/Utils/Commands.h"
#include "app/workflows/jobs/DXComponentCellView.h"
#include "catalog-client/AssetWorkflows.h"
#include "controls/DXSlateColorView.h"
#include "controls/DXSlatePopover.h"
#include "controls/Look.h"
#include "platform/Dispatch.h"
#include "platform/Files.h"

namespace {

constexpr std::array kJobTypes{JobType::Preview, JobType::Copy, JobType::Transfer, JobType::Transcode};
constexpr auto kRefreshInterval = 800ms;
constexpr int kWidth = 480;

QList<RunningJob> runningJobs()
{
    QList<RunningJob> jobs;
    for (const JobType type : kJobTypes) {
        const client::DXWorkflowAssetItem item = client::currentWorkflowItemWithType(type);
        jobs << RunningJob{item, files::exists(item.output)};
    }
    return jobs;
}

} // namespace

DXWorkflowPopup::DXWorkflowPopup(QObject* parent) : QObject(parent)
{
    auto* content = new QWidget;
    content->setAccessibleName(commands::title(CommandId::ShowBackgroundJobs));
    content->setFixedWidth(kWidth);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(look::kMargin, look::kMargin, look::kMargin, look::kMargin);
    column->setSpacing(look::kSpacing);
    for (const JobType type : kJobTypes) {
        if (!m_cells.isEmpty())
            column->addWidget(DXSlateColorView::divider());
        m_cells << new DXComponentCellView(type);
        column->addWidget(m_cells.last());
    }

    m_popover = new DXSlatePopover(content, this);
    m_popover->setClosesWhenApplicationBecomesInactive(true);
    connect(m_popover, &DXSlatePopover::popOverClosed, this, [this] {
        m_workflowTimer.stop();
        commands::revalidate();
    });
}

bool DXWorkflowPopup::isShowWorkflowPopup() const
{
    return m_popover->isVisible();
}

void DXWorkflowPopup::showWorkflowPopup(QWidget* button)
{
    m_popover->toggle(button);
    if (!isShowWorkflowPopup())
        return;
    loadCurrentWorkflowItems();
    m_workflowTimer.every(kRefreshInterval, [this] { loadCurrentWorkflowItems(); });
}

void DXWorkflowPopup::loadCurrentWorkflowItems()
{
    if (std::exchange(m_isLoading, true))
        return;
    dispatch::run(this, runningJobs, [this](const QList<RunningJob>& jobs) {
        m_isLoading = false;
        for (qsizetype row = 0; row < jobs.size(); ++row)
            m_cells[row]->showJob(jobs[row]);
    });
}
