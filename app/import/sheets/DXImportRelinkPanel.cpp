/*
 * Leads the user from chosen paths to relinked assets in one chain of asynchronous steps: scan,
 * search for candidates, choice, relinking and result. The callback of each background step starts
 * the next stage, and one progress view serves the scan, the search and the relinking. The views
 * share a stack, and showView() keeps the accessories and the relink button in step with the view
 * on top. One cancel token goes to all the background work, and rejecting or destroying the sheet
 * cancels it.
 */
#include "app/import/sheets/DXImportRelinkPanel.h"

#include "app/Utils/DXAlertBox.h"
#include "app/import/model/MergedProgress.h"
#include "app/import/views/RelinkView.h"
#include "controls/DXSlateLabel.h"
#include "controls/DXSlateRelinkTextField.h"
#include "controls/EmptyStateView.h"
#include "controls/Figures.h"
#include "controls/Indicators.h"
#include "platform/Texts.h"

namespace {

constexpr QSize kSheetSize(1040, 620);
constexpr int kRingSide = 96;

DXSlateLabel* detailLabel()
{
    return new DXSlateLabel({}, look::Font::Body, DXSlateLabel::Tone::Secondary);
}

} // namespace

DXImportRelinkPanel::DXImportRelinkPanel(const QStringList& relinkPaths, client::LibraryPtr library)
    : Sheet(LocalizedString("relink.title")), m_library(std::move(library)), m_views(new QStackedWidget),
      m_ring(new DXProgressIndicator), m_percentField(new DXSlateLabel({}, look::Font::Strong)),
      m_descriptionField(new DXSlateLabel({}, look::Font::Title)), m_pathField(detailLabel()),
      m_countField(detailLabel()), m_sizeDisplay(new DXSlateRelinkTextField), m_messageField(detailLabel())
{
    m_progressView = makeProgressView();
    body()->addWidget(m_views);
    addAccessory(m_sizeDisplay);
    m_messageField->setIndent(look::kMargin);
    addAccessory(m_messageField);
    m_closeButton = addCancelButton();
    m_relinkButton = addDefaultButton(LocalizedString("relink.button.relink"));
    setResizable(kSheetSize);

    // Must follow the creation of the accessories and the relink button, because showView()
    // touches them all. With m_choices still null, it hides the size display and the message.
    showView(m_progressView);
    showProgress(LocalizedString("import.analyzing"), {}, 0, 0);
    // The total is withheld as 0 until a first file has been analyzed. With 40 found and 0
    // analyzed the figures stay empty; with 1 analyzed they read 1 / 40.
    const auto showScan = [this](const ScanProgress& progress) {
        showProgress(LocalizedString("import.analyzing"), progress.path, progress.analyzedCount,
                     progress.analyzedCount > 0 ? progress.foundCount : 0);
    };
    FileScan::start(relinkPaths, m_stop, this, showScan,
                    [this](const FileScan& scan) { searchCandidates(scan.analysis->fileItems()); });
}

QWidget* DXImportRelinkPanel::makeProgressView()
{
    m_ring->setFixedSize(kRingSide, kRingSide);
    (new QVBoxLayout(m_ring))->addWidget(m_percentField, 0, Qt::AlignCenter);
    m_pathField->setElideMode(Qt::ElideMiddle);

    auto* view = new QWidget;
    auto* column = new QVBoxLayout(view);
    column->setSpacing(look::kSpacing);
    column->addStretch();
    column->addWidget(m_ring, 0, Qt::AlignCenter);
    for (DXSlateLabel* label : {m_descriptionField, m_pathField, m_countField}) {
        label->setAlignment(Qt::AlignCenter);
        column->addWidget(label);
    }
    column->addStretch();
    return view;
}

// Adds a view to the stack the first time it is shown, so the progress view can come back later
// without being added twice. The relink button ends up disabled on every change of view; a caller
// that wants it enabled must call updateButtons() afterwards.
void DXImportRelinkPanel::showView(QWidget* view)
{
    if (m_views->indexOf(view) < 0)
        m_views->addWidget(view);
    m_views->setCurrentWidget(view);
    m_sizeDisplay->setVisible(view == m_choices);
    m_messageField->setVisible(view == m_choices);
    m_relinkButton->setEnabled(false);
}

/// Without a total there are no figures.
void DXImportRelinkPanel::showProgress(const QString& description, const QString& path, qint64 count, qint64 total)
{
    m_descriptionField->setText(description);
    m_pathField->setText(path);
    m_ring->showProgress(fractionOf(count, total));
    // The division rounds down: 2 of 3 gives 66, and 100 appears only when the count reaches the
    // total.
    m_percentField->setText(total > 0 ? formatText("%@ %%", decimalString(count * 100 / total)) : QString());
    m_countField->setText(total > 0 ? formatText("%@ / %@", decimalString(count), decimalString(total)) : QString());
}

void DXImportRelinkPanel::searchCandidates(const FileItemList& files)
{
    // Without this return, the clamped index below would be -1 for an empty list.
    if (files.isEmpty()) {
        return DXAlertBox::showOKAlertBoxWithMessage(LocalizedString("relink.message.cant.exist.fileitems"), this,
                                                     [this] { reject(); });
    }
    // The count of finished files serves as the index of the file to name. It is clamped because a
    // count equal to the size lies past the end: with 3 files, 3 done still names the file at
    // index 2.
    const auto show = [this, files](qsizetype done) {
        showProgress(LocalizedString("relink.searching"), files[std::min(done, files.size() - 1)]->path, done,
                     files.size());
    };
    show(0);
    const MergedProgress<qsizetype> report(this, show);
    // The bound call holds its own copies of the library, the files and the token, so the search
    // does not read them from the panel.
    dispatch::run(this, std::bind_front(RelinkPlan::search, m_library, files, report, m_stop),
                  [this, report](RelinkPlan plan) {
                      report.close();
                      showPlan(std::move(plan));
                  });
}

// m_choices has to be set before showView(), which compares the view with it to decide whether the
// accessories show. updateButtons() comes last because showView() has just disabled the relink
// button.
void DXImportRelinkPanel::showPlan(RelinkPlan plan)
{
    m_choices = new RelinkView(m_library, std::move(plan));
    connect(m_choices, &RelinkView::planChanged, this, &DXImportRelinkPanel::updateButtons);
    showView(m_choices);
    m_choices->setFocus();
    updateButtons();
}

void DXImportRelinkPanel::updateButtons()
{
    const RelinkPlan::Totals totals = m_choices->plan().totals();
    const qsizetype fileCount = m_choices->plan().items.size();
    // The check of the current view keeps a late change of the plan from enabling the button while
    // progress or the result is showing.
    m_relinkButton->setEnabled(totals.tickedAssets > 0 && m_views->currentWidget() == m_choices);
    m_sizeDisplay->showSizes(totals.tickedSize, totals.size);
    m_messageField->setText(
        LocalizedString(fileCount < 2 ? "relink.item.duplicated.mesaage" : "relink.items.duplicated.mesaage",
                        decimalString(totals.tickedFiles), decimalString(fileCount)));
}

// Needs m_choices, which showPlan() sets before the relink button can be enabled. The sheet is not
// closed here, so that it can show the progress and then the result. The plan is copied, and later
// changes in the view don't affect the running work.
void DXImportRelinkPanel::accept()
{
    const RelinkPlan plan = m_choices->plan();
    const auto show = [this, total = plan.totals().tickedAssets](const RelinkPlan::Progress& progress) {
        showProgress(LocalizedString("relink.working"), progress.path, progress.processedCount, total);
    };
    m_closeButton->setText(LocalizedString("relink.item.button.close"));
    showView(m_progressView);
    // Replaces the search's last path and figures, which the progress view still holds, before the
    // first report arrives.
    show({});
    const MergedProgress<RelinkPlan::Progress> report(this, show);
    dispatch::run(this, std::bind_front(&RelinkPlan::relink, plan, m_library, report, m_stop),
                  [this](const RelinkPlan::Progress& result) { showResult(result); });
}

void DXImportRelinkPanel::reject()
{
    m_stop.cancel();
    Sheet::reject();
}

// Any failure selects the failure view, even if other assets were relinked. With 3 failures the
// text gives the number 3 but describes only the first. Without failures, a count of 1 takes the
// singular text and any other count, 0 included, the plural.
void DXImportRelinkPanel::showResult(const RelinkPlan::Progress& result)
{
    auto* view = new EmptyStateView;
    if (const qsizetype failed = result.failures.size(); failed > 0) {
        const QString count = failed == 1 ? LocalizedString("relink.item.report.fail")
                                          : LocalizedString("relink.items.reports.fail", failed);
        view->setState("exclamation-triangle", LocalizedString("relink.item.report.title.failed"),
                       count + u'\n' + result.failures.first().description);
    } else {
        view->setState("check-circle", LocalizedString("relink.item.report.title.success"),
                       result.processedCount == 1
                           ? LocalizedString("relink.item.report.success")
                           : LocalizedString("relink.items.report.success", result.processedCount));
    }
    showView(view);
    // Showing the view has only disabled the button; hiding it leaves the close button as the one
    // to focus.
    m_relinkButton->hide();
    m_closeButton->setFocus();
}
