/*
 * Runs the sheet that submits assets to a chosen Frame.io folder. The constructor builds the two
 * columns and loads the destinations; accept checks the choice and hands over to upload, which
 * queues one task per listed asset. The outcomes come back one by one to submitted, and the last
 * leads to finishRun, which closes the sheet or cuts the list down to the failures. m_waitingCount
 * ties this together: above zero, a run is in progress, and the controls and the status line
 * follow from that.
 */
#include "app/sharing/frameio/DXFrameioUploadPanel.h"

#include "app/Utils/DXAlertBox.h"
#include "app/Utils/TextUtilities.h"
#include "app/sharing/frameio/AssetSubmission.h"
#include "app/sharing/frameio/DXFrameIOManager.h"
#include "app/sharing/frameio/DestinationTree.h"
#include "app/sharing/frameio/UploadAssetList.h"
#include "catalog-client/core/DXAsset.h"
#include "controls/DXSlateLabel.h"
#include "controls/Figures.h"
#include "platform/Log.h"
#include "platform/Texts.h"

using client::AssetList;
using client::AssetPtr;

namespace sharing {
namespace {

constexpr QSize kInitialSize(900, 520);
constexpr auto kTimeToReadSuccess = 500ms;

} // namespace

DXFrameioUploadPanel::DXFrameioUploadPanel(const AssetList& assets, const QString& userName,
                                           DXFrameIOUploader& uploader, dispatch::Queue& submissions)
    : Sheet(LocalizedString("share.frameio.title")), m_uploader(uploader), m_submissionQueue(submissions),
      m_tree(new DestinationTree), m_list(new UploadAssetList), m_status(new DXSlateLabel)
{
    if (!userName.isEmpty())
        setSubtitle(LocalizedString("frameio.upload.username", userName));
    // The submissions are made once and kept by asset ID, so another try after a failure runs the
    // same object again.
    for (const AssetPtr& asset : assets)
        m_submissions.insert(asset->id(), std::make_shared<AssetSubmission>(asset));
    m_list->setAssets(assets);
    arrange();

    // A change of destination doesn't start or end a run. The call passes the present state on, so
    // that the upload button is enabled or disabled for the new selection.
    connect(m_tree->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { setRunning(m_waitingCount > 0); });
    connect(m_list->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &DXFrameioUploadPanel::showSelectedFailure);
    connect(m_list, &UploadAssetList::assetsRemoved, this, [this] {
        showSelectedFailure();
        if (m_list->assets().isEmpty())
            DXAlertBox::showOKAlertBoxWithMessage(LocalizedString("share.frameio.all.uploaditems.removed"), this,
                                                  [this] { reject(); });
    });
    loadDestinations();
}

void DXFrameioUploadPanel::arrange()
{
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(look::kMargin);
    // The heading of a column is the accessible name of its view, so the view must have that name
    // before it is added. The stretch factors 3 and 7 give the tree about three tenths of the
    // width.
    const auto addColumn = [grid](int column, QWidget* view, int stretch) {
        grid->addWidget(new DXSlateLabel(view->accessibleName(), look::Font::Section, DXSlateLabel::Tone::Secondary), 0,
                        column);
        grid->addWidget(view, 1, column);
        grid->setColumnStretch(column, stretch);
    };
    addColumn(0, m_tree, 3);
    addColumn(1, m_list, 7);
    for (DXSlateOutlineView* view : std::initializer_list<DXSlateOutlineView*>{m_tree, m_list})
        view->setBackgroundColor(look::colors().content);
    body()->addLayout(grid, 1);
    body()->addWidget(m_status);
    addCancelButton();
    m_uploadButton = addDefaultButton(LocalizedString("share.upload"));
    // Stays disabled until setRunning finds a destination selected.
    m_uploadButton->setEnabled(false);
    setResizable(kInitialSize);
}

void DXFrameioUploadPanel::loadDestinations()
{
    DXFrameIOManager& manager = DXFrameIOManager::sharedManager();
    setBusy(true);
    m_tree->setPlaceholderText(LocalizedString("share.frameio.loading"));
    // isFirstLoad is worked out before the load starts, because the load may fill in the user. On
    // a first load the teams are shown expanded. After a failure the tree still gets the teams
    // that the manager holds.
    manager.loadFrameIO(this, [this, &manager, isFirstLoad = !manager.me()](const Result<>& loaded) {
        setBusy(false);
        m_tree->setPlaceholderText(LocalizedString("share.frameio.no.projects"));
        m_tree->setTeams(manager.teams(), isFirstLoad);
        showStatus(LocalizedString("share.frameio.hint"));
        if (!loaded) {
            logLine("load frame.io error : %@", loaded.error());
            DXAlertBox::showError(LocalizedString("share.frameio.load.error"), loaded.error());
        }
    });
}

void DXFrameioUploadPanel::accept()
{
    if (m_tree->selectedParentID().isEmpty())
        return DXAlertBox::showOKAlertBoxWithMessage(LocalizedString("share.frameio.select.target"));
    const auto isUploaded = [](const AssetPtr& asset) { return !isBlank(asset->frameioID()); };
    // The question about assets that already have a Frame.io ID comes only before the first run.
    // If the user declines, m_hasRun stays false and the next attempt asks again.
    if (m_hasRun || std::ranges::none_of(m_list->assets(), isUploaded))
        return upload();
    DXAlertBox::confirm(LocalizedString("share.frameio.upload.do.you.want.upload.for.already.uploaded"), this,
                        [this] { upload(); });
}

void DXFrameioUploadPanel::upload()
{
    const AssetList assets = m_list->assets();
    const QString parentID = m_tree->selectedParentID();
    m_hasRun = true;
    m_failures.clear();
    // Set before the first task is queued, because submitted counts down from it and takes zero
    // for the end of the run.
    m_waitingCount = assets.size();
    setRunning(true);
    showProgress();
    for (const AssetPtr& asset : assets) {
        // The task captures the submission, the uploader and the folder ID, but not the sheet, so
        // it can go on when the sheet is gone. The uploader is held by reference and must outlive
        // the task.
        m_submissionQueue.run(
            this,
            [submission = m_submissions[asset->id()], &uploader = m_uploader, parentID] {
                return submission->run(uploader, parentID);
            },
            std::bind_front(&DXFrameioUploadPanel::submitted, this, asset));
    }
}

// With 3 assets the count goes to 2 and 1, showing progress each time, and at 0 the run is
// finished. A failure doesn't stop the others.
void DXFrameioUploadPanel::submitted(const AssetPtr& asset, const Result<>& outcome)
{
    if (!outcome)
        m_failures.insert(asset->id(), outcome.error());
    if (--m_waitingCount > 0)
        showProgress();
    else
        finishRun();
}

void DXFrameioUploadPanel::finishRun()
{
    if (m_failures.isEmpty()) {
        showStatus(LocalizedString("share.frameio.create.asset.completed"));
        // Leaves the message up for half a second. The tree and the upload button stay disabled
        // meanwhile, as setRunning(false) is not called on this path.
        m_closing.once(kTimeToReadSuccess, [this] { done(Accepted); });
        return;
    }
    // Keeps the list's order. If 2 of 5 assets failed, those 2 remain, and the next run sends just
    // them, since upload takes its assets from the list.
    AssetList failed = m_list->assets();
    failed.removeIf([this](const AssetPtr& asset) { return !m_failures.contains(asset->id()); });
    m_list->setAssets(failed);
    setRunning(false);
    showSelectedFailure();
    DXAlertBox::showOKAlertBoxWithMessage(LocalizedString(
        failed.size() == 1 ? "share.frameio.create.asset.failed.one" : "share.frameio.create.asset.failed.multi",
        decimalString(failed.size())));
}

void DXFrameioUploadPanel::setRunning(bool isRunning)
{
    m_tree->setEnabled(!isRunning);
    m_list->setAllowsRemoval(!isRunning);
    // The folder ID is tested rather than the selection, so a selected row that has no folder ID
    // doesn't enable the button either.
    m_uploadButton->setEnabled(!isRunning && !m_tree->selectedParentID().isEmpty());
}

void DXFrameioUploadPanel::showProgress()
{
    // The row count can serve as the total because removal is switched off during a run. With 5
    // rows and 3 waiting it shows 2 of 5.
    const qsizetype total = m_list->model()->rowCount();
    showStatus(LocalizedString("share.frameio.create.asset.progress", decimalString(total - m_waitingCount),
                               decimalString(total)));
}

void DXFrameioUploadPanel::showSelectedFailure()
{
    // During a run the status line belongs to the progress text.
    if (m_waitingCount > 0)
        return;
    const AssetList selected = m_list->selectedAssets();
    // A reason is shown for a single selected asset only. With none, with several or with one that
    // hasn't failed, the line is cleared.
    const bool hasFailed = selected.size() == 1 && m_failures.contains(selected.first()->id());
    showStatus(hasFailed ? m_failures[selected.first()->id()].description : QString(), hasFailed);
}

void DXFrameioUploadPanel::showStatus(const QString& text, bool isFailure)
{
    m_status->setTextColor(isFailure ? look::colors().warning : look::colors().secondaryText);
    m_status->setText(text);
}

} // namespace sharing
