/*
 * Shows the background jobs in a popover and refreshes them while it is open. The place of a kind
 * in kJobTypes is also its index in m_sections, m_cells and the result of runningJobs(), so these
 * must keep the same order. Opening loads the jobs at once and starts a timer; each load passes
 * through dispatch::run() to showJobs() for every kind and then to fitHeight(). Closing stops the
 * timer.
 */
#include "app/workflows/jobs/DXWorkflowPopup.h"

#include "app/Utils/Commands.h"
#include "app/workflows/jobs/DXComponentCellView.h"
#include "catalog-client/AssetWorkflows.h"
#include "controls/DXSlateColorView.h"
#include "controls/DXSlatePopover.h"
#include "controls/Look.h"
#include "platform/Dispatch.h"
#include "platform/Files.h"

#include <QPointer>
#include <QScrollArea>

namespace {

constexpr std::array kJobTypes{JobType::Preview, JobType::Copy, JobType::Transfer, JobType::Transcode};
constexpr auto kRefreshInterval = 800ms;
constexpr int kWidth = 480;
constexpr double kShareOfWindow = 0.7;

/// For each kind, in the order of `kJobTypes`, the jobs that run; an idle one stands for a kind with none.
QList<QList<RunningJob>> runningJobs()
{
    QList<QList<RunningJob>> kinds;
    for (const JobType type : kJobTypes) {
        QList<RunningJob>& jobs = kinds.emplace_back();
        // The files are looked up here, as part of the dispatched work, so the cells need not do
        // it while they are being filled.
        for (const client::DXWorkflowAssetItem& item : client::currentWorkflowItemsWithType(type))
            jobs << RunningJob{item, files::exists(item.output)};
    }
    return kinds;
}

} // namespace

DXWorkflowPopup::DXWorkflowPopup(QObject* parent) : QObject(parent), m_area(new QScrollArea), m_rows(new QWidget)
{
    auto* content = new QWidget;
    content->setAccessibleName(commands::title(CommandId::ShowBackgroundJobs));
    content->setFixedWidth(kWidth);
    auto* frame = new QVBoxLayout(content);
    frame->setContentsMargins({});
    frame->addWidget(m_area);
    m_area->setFrameShape(QFrame::NoFrame);
    m_area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_area->setWidgetResizable(true);
    m_area->setWidget(m_rows);
    m_rows->setAutoFillBackground(false);
    m_area->viewport()->setAutoFillBackground(false);
    auto* column = new QVBoxLayout(m_rows);
    column->setContentsMargins(look::kMargin, look::kMargin, look::kMargin, look::kMargin);
    column->setSpacing(look::kSpacing);
    for (const JobType type : kJobTypes) {
        // Dividers go between the sections, so four kinds get three.
        if (!m_sections.isEmpty())
            column->addWidget(DXSlateColorView::divider());
        auto* section = new QVBoxLayout;
        section->setSpacing(look::kSpacing);
        m_sections << section;
        // Each kind has one cell from the start, which is never removed. It carries the title
        // band, even when no job of that kind runs.
        m_cells.append({new DXComponentCellView(type)});
        section->addWidget(m_cells.last().first());
        column->addLayout(section);
    }

    m_popover = new DXSlatePopover(content, this);
    m_popover->setClosesWhenApplicationBecomesInactive(true);
    // The popover can also close by itself, for instance when the application becomes inactive, so
    // the timer is stopped here and not where the button is handled.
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
    m_button = button;
    // Fitted before it opens, to the rows of the last time; the first load then fits it again.
    fitHeight();
    m_popover->toggle(button);
    // toggle() closes a popover that was open, and then there is nothing to load.
    if (!isShowWorkflowPopup())
        return;
    loadCurrentWorkflowItems();
    m_workflowTimer.every(kRefreshInterval, [this] { loadCurrentWorkflowItems(); });
}

void DXWorkflowPopup::loadCurrentWorkflowItems()
{
    // At most one load is under way. If one takes two seconds, the ticks that fall within it are
    // dropped instead of piling up.
    if (std::exchange(m_isLoading, true))
        return;
    dispatch::run(this, runningJobs, [this](const QList<QList<RunningJob>>& kinds) {
        m_isLoading = false;
        for (qsizetype kind = 0; kind < kinds.size(); ++kind)
            showJobs(kind, kinds[kind]);
        // Done once after all kinds, since any of them may have shown or hidden rows.
        fitHeight();
    });
}

void DXWorkflowPopup::fitHeight()
{
    // Grown past the window it hangs in, the popover would have to leave it; beyond that the rows scroll.
    const QWidget* host = m_button ? m_button->window() : nullptr;
    // In a window 1000 high the rows get at most 700: 400 of them fit as they are, and 900 scroll.
    // Without a window there is no limit.
    const int room = host ? int(host->height() * kShareOfWindow) : QWIDGETSIZE_MAX;
    m_area->setFixedHeight(std::min(m_rows->sizeHint().height(), room));
}

void DXWorkflowPopup::showJobs(qsizetype kind, const QList<RunningJob>& jobs)
{
    QList<DXComponentCellView*>& cells = m_cells[kind];
    // Cells are added but never deleted. When three jobs shrink to one, the second and third cells
    // are hidden and serve again later.
    while (cells.size() < jobs.size()) {
        cells << new DXComponentCellView(kJobTypes[kind]);
        cells.last()->setTitleShown(false);
        m_sections[kind]->addWidget(cells.last());
    }
    for (qsizetype row = 0; row < cells.size(); ++row) {
        // A row that is hidden forgets its job, so that nothing can cancel that job from it.
        cells[row]->showJob(row < jobs.size() ? jobs[row] : RunningJob{});
        // The first row stays even without a job, as it holds the kind's title and the idle page.
        cells[row]->setVisible(row == 0 || row < jobs.size());
    }
}
