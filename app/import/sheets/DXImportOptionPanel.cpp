/*
 * Takes an import from the chosen paths to its end in one sheet with three pages. It scans the
 * paths, shows filters and options for what was found, checks the request for obstacles, and then
 * runs the import and shows its progress. The scan result is shared by the steps between:
 * reviewing the media or dropping unreachable files changes its analysis, and the options page is
 * then built again from it. Cancelling stops the scan or run in progress.
 */
#include "app/import/sheets/DXImportOptionPanel.h"

#include "app/Utils/DXAlertBox.h"
#include "app/import/model/MergedProgress.h"
#include "app/import/sheets/DXImportConfirmPanel.h"
#include "app/import/sheets/DXImportRejectPanel.h"
#include "app/import/views/FilterView.h"
#include "app/import/views/OptionRows.h"
#include "app/import/views/TargetChooser.h"
#include "app/import/views/TransferView.h"
#include "catalog-client/core/DXLibrary.h"
#include "controls/DXSlateLabel.h"
#include "controls/DXViewAnimation.h"
#include "controls/Figures.h"
#include "controls/Form.h"
#include "platform/Texts.h"

namespace {
constexpr int kContentWidth = 620;
}

QString noFileItemsMessage(bool isLocalLibrary)
{
    return LocalizedString(isLocalLibrary ? "import.message.cant.exist.fileitems"
                                          : "import.message.cant.exist.upload.fileitems");
}

DXImportOptionPanel::DXImportOptionPanel(const QStringList& paths, client::LibraryPtr library,
                                         const client::ProjectPtr& project)
    : m_library(std::move(library)), m_analyzingView(new CaptionedBar), m_importingView(new TransferView),
      m_filesToImportField(new DXSlateLabel({}, look::Font::Body, DXSlateLabel::Tone::Secondary))
{
    // Made before the loop below, because views() reads the pointer to this page.
    m_optionsView = makeOptionsView(project);
    auto* container = new QWidget;
    auto* pages = new QVBoxLayout(container);
    pages->setContentsMargins({});
    for (QWidget* view : views()) {
        pages->addWidget(view);
        view->hide();
    }
    body()->addWidget(container);
    // The swap calls contentViewChange() with a page number, and that method decides what is
    // visible.
    m_swap = new ContentSwap(container, std::bind_front(&DXImportOptionPanel::contentViewChange, this));

    m_checkMediaButton = new QPushButton(
        LocalizedString(isLocal() ? "import.button.checkmedia.import" : "import.button.checkmedia.upload"));
    connect(m_checkMediaButton, &QPushButton::clicked, this, &DXImportOptionPanel::importConfirmAction);
    addAccessory(m_checkMediaButton);
    addAccessory(m_filesToImportField);
    addCancelButton();
    m_importButton = addDefaultButton(LocalizedString(isLocal() ? "import.button.import" : "import.button.upload"));
    setContentWidth(kContentWidth);
    // Comes last, since showing the first page leads to contentViewChange(), which uses the
    // buttons and labels made above.
    extracting(paths);
}

bool DXImportOptionPanel::isLocal() const
{
    return m_library->isLocal();
}

QWidget* DXImportOptionPanel::makeOptionsView(const client::ProjectPtr& project)
{
    auto* view = new QWidget;
    auto* column = new QVBoxLayout(view);
    column->setContentsMargins({});
    column->setSpacing(look::kMargin);
    auto* rows = new QWidget;
    // The filters and the options add to one form, which lies below the filter view itself.
    auto* form = new Form(rows);
    form->setContentsMargins({});
    m_filters = new FilterView(*form, isLocal());
    m_options = new OptionRows(*form, m_library, project);
    column->addWidget(m_filters);
    column->addWidget(rows);

    connect(m_options, &OptionRows::destinationChanged, this, &DXImportOptionPanel::checkImportButton);
    connect(m_filters, &FilterView::changed, this, [this] {
        // The disk label depends on which files pass the filters, so it is worked out again before
        // the button is checked.
        m_options->displayDiskLabel(m_scan, m_filters->filteredFileItems());
        checkImportButton();
    });
    return view;
}

std::array<QWidget*, 3> DXImportOptionPanel::views() const
{
    // The order must match the values of Page, because a page number is used as an index into this
    // array.
    return {m_analyzingView, m_optionsView, m_importingView};
}

void DXImportOptionPanel::showView(Page page, const QString& title)
{
    setTitle(title);
    m_swap->showPage(static_cast<int>(page));
}

void DXImportOptionPanel::contentViewChange(int page)
{
    QWidget* const shown = views().at(page);
    for (QWidget* view : views())
        view->setVisible(view == shown);
    const bool isOptions = shown == m_optionsView;
    m_checkMediaButton->setVisible(isOptions);
    m_filesToImportField->setVisible(isOptions);
    // The import button depends on the page as well as on the options, so each page change has to
    // test it again.
    checkImportButton();
    if (isOptions)
        m_options->target().focusName();
}

void DXImportOptionPanel::extracting(const QStringList& paths)
{
    showView(Page::Analyzing, LocalizedString(isLocal() ? "import.extracting" : "import.upload.extracting"));
    m_analyzingView->display(LocalizedString("import.ready"), std::nullopt, {});
    // The scan reports back through two callbacks, and m_scan is filled only by the last. The
    // cancel token is the one that reject() uses.
    FileScan::start(paths, m_stopExtracting, this, std::bind_front(&DXImportOptionPanel::showScanProgress, this),
                    [this](FileScan scan) {
                        m_scan = std::move(scan);
                        displayAnalysis();
                    });
}

void DXImportOptionPanel::showScanProgress(const ScanProgress& progress)
{
    const QString found = decimalString(progress.foundCount);
    // While nothing is analyzed, files are still being found and the total is unknown, so the bar
    // gets no fraction. Afterwards 25 of 100 files give 0.25.
    if (progress.analyzedCount == 0)
        return m_analyzingView->display(progress.path, std::nullopt,
                                        LocalizedString("import.extracting.totalitems", found));
    setTitle(LocalizedString(isLocal() ? "import.analyzing" : "import.upload.analyzing"));
    m_analyzingView->display(progress.path, fractionOf(progress.analyzedCount, progress.foundCount),
                             LocalizedString("import.analyzing.progress", decimalString(progress.analyzedCount), found,
                                             fileSizeString(progress.totalFileSize)));
}

// Runs after the scan, after a review and after unreachable files are removed. Any of these can
// leave the analysis empty, which ends the sheet with a message; otherwise the filters take in the
// changed files.
void DXImportOptionPanel::displayAnalysis()
{
    if (m_scan.analysis->fileItems().isEmpty())
        return endWithMessage(noFileItemsMessage(isLocal()));
    showView(Page::Options, LocalizedString(isLocal() ? "import.title" : "import.upload.title"));
    m_filters->displayAnalysis(m_scan.analysis);
}

void DXImportOptionPanel::checkImportButton()
{
    // Counts what passes the filters, not what was scanned: with 10 files found and all of them
    // filtered out, the button stays disabled.
    const qsizetype count = m_filters->filteredFileItems().size();
    // Only while the options are on screen and staying there.
    const int options = static_cast<int>(Page::Options);
    const bool isShown = m_swap->current() == options && m_swap->target() == options;
    m_importButton->setEnabled(isShown && count > 0 && m_options->destination().isComplete());
    m_filesToImportField->setText(
        LocalizedString(isLocal() ? "import.files.toimport" : "import.files.toupload", decimalString(count)));
}

void DXImportOptionPanel::importConfirmAction()
{
    (new DXImportConfirmPanel(m_scan.analysis, isLocal()))->begin(this, [this](int) { displayAnalysis(); });
}

void DXImportOptionPanel::accept()
{
    // Taking the focus away ends the editing of a field, as a line edit signals on losing focus.
    // This has to come before the options are gathered into the request.
    if (QWidget* field = focusWidget())
        field->clearFocus();
    setBusy(true);
    m_checkMediaButton->setEnabled(false);
    // One request is made and captured by value, so the import carries out exactly what was
    // checked, even if the options change in between.
    const ImportRequest request = m_options->request(m_scan, m_filters->filteredFileItems());
    dispatch::run(this, std::bind_front(findObstacle, request),
                  [this, request](std::optional<ImportObstacle> obstacle) {
                      // The sheet may have been cancelled while the check ran; its answer must
                      // then neither show a message nor start an import.
                      if (!isVisible())
                          return;
                      setBusy(false);
                      m_checkMediaButton->setEnabled(true);
                      if (obstacle)
                          reportObstacle(*obstacle);
                      else
                          readyToImport(request);
                  });
}

void DXImportOptionPanel::reject()
{
    m_stopExtracting.cancel();
    // There is no run until readyToImport(). A cancelled run sends no further signal, so it can't
    // accept the sheet after it was rejected, and the items it finished stay.
    if (m_run)
        m_run->cancel();
    Sheet::reject();
}

void DXImportOptionPanel::reportObstacle(const ImportObstacle& obstacle)
{
    // Unreachable files take precedence: they can be listed and left out, so the user is asked.
    // Other obstacles are only reported, followed by the search for the library where its location
    // is what's missing.
    if (!obstacle.unreachableItems.isEmpty())
        return DXAlertBox::confirm(obstacle.message, this,
                                   [this, obstacle] { showUnreachable(obstacle.unreachableItems); });
    DXAlertBox::showOKAlertBoxWithMessage(obstacle.message);
    if (obstacle.needsLibraryLocation)
        m_options->findLibraryAction();
}

void DXImportOptionPanel::showUnreachable(const FileItemList& files)
{
    (new DXImportRejectPanel(files))->begin(this, [this, files](int code) {
        if (code != Accepted)
            return;
        // Changes the shared analysis only when the list is accepted; otherwise the options stay
        // as they were.
        m_scan.analysis->removeItems({files.begin(), files.end()});
        // Reports an empty analysis by itself. The test below therefore looks only at one that
        // still has files, or the same message would appear twice.
        displayAnalysis();
        // What is left may be nothing that the filters let through, such as an empty still: then there is nothing
        // to upload, and the sheet says so and ends rather than offer an empty import.
        if (isVisible() && m_scan.analysis->fileItems().size() > 0 && m_filters->filteredFileItems().isEmpty())
            endWithMessage(noFileItemsMessage(isLocal()));
    });
}

void DXImportOptionPanel::readyToImport(const ImportRequest& request)
{
    showView(Page::Importing, LocalizedString(isLocal() ? "import.importing" : "import.upload.importing"));
    // The sheet is the run's parent, so deleting the sheet deletes the run too, which cancels it.
    m_run = new ImportRun(request, this);
    connect(m_run, &ImportRun::statusChanged, m_importingView, &TransferView::display);
    connect(m_run, &ImportRun::foundProtectedContent, this, [] {
        DXAlertBox::showOKAlertBoxWithMessage(LocalizedString("import.message.cant.import.drm.contents.not.imported"));
    });
    connect(m_run, &ImportRun::failed, this, &DXImportOptionPanel::endWithMessage);
    connect(m_run, &ImportRun::finished, this, [this](const ImportOutcome& outcome) {
        // The outcome is stored before the sheet ends, so that it is there for whoever is told.
        // The base class is called because this class's accept() would start another check and
        // import.
        m_outcome = outcome;
        Sheet::accept();
    });
    // Started after the connections, so that no signal of the run is missed.
    m_run->start();
}

void DXImportOptionPanel::endWithMessage(const QString& message)
{
    // The sheet stays until the message is dismissed, and then ends through reject(), which also
    // cancels a scan or run.
    DXAlertBox::showOKAlertBoxWithMessage(message, this, [this] { reject(); });
}
