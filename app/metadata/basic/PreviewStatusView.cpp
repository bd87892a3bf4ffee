/*
 * Shows the state of a video's preview movie as JobWatcher reports it, and offers a menu to open,
 * reveal or create it. A change of asset blanks the row; each report then fills it and is kept for
 * the menu's actions. Checks of the disk and requests for a new preview run in the background, and
 * the watcher is refreshed when the state may have changed.
 */
#include "app/metadata/basic/PreviewStatusView.h"

#include "app/Utils/DXAlertBox.h"
#include "app/Utils/DXFinderMenu.h"
#include "catalog-client/AssetWorkflows.h"
#include "catalog-client/core/DXAsset.h"
#include "controls/DXSlateLabel.h"
#include "controls/DXSlatePopover.h"
#include "controls/DXSlateRokButton.h"
#include "platform/Files.h"
#include "platform/Texts.h"
#include "platform/desktop/Desktop.h"

namespace {

constexpr int kProblemWidth = 290;

void openPreviewFile(const QString& path)
{
    desktop::open(path, DXAlertBox::errorReporter(LocalizedString("inspector.preview.cant.open")));
}

} // namespace

PreviewStatusView::PreviewStatusView(JobWatcher& watcher)
    : m_watcher(watcher), m_errorButton(addButton("info-circle", LocalizedString("inspector.preview.explain"))),
      m_menuButton(addButton("three-dots", LocalizedString("inspector.preview.menu")))
{
    hide();
    connect(m_errorButton, &QAbstractButton::clicked, this, &PreviewStatusView::previewErrorMessageAction);
    connect(m_menuButton, &QAbstractButton::clicked, this, &PreviewStatusView::previewMenuAction);
    connect(&watcher, &JobWatcher::assetChanged, this, [this] {
        qDeleteAll(findChildren<QMenu*>(Qt::FindDirectChildrenOnly)); // It was about the other asset.
        setVisible(m_watcher.asset() && m_watcher.asset()->type() == MediaType::Video);
        // The report about the earlier asset is still held, and the blank status hides the menu
        // button until a new one replaces it.
        showStatus({});
    });
    connect(&watcher, &JobWatcher::reported, this, [this](const JobWatcher::Report& report) {
        m_report = report;
        showStatus(previewStatus(report.preview));
    });
}

void PreviewStatusView::showStatus(const PreviewStatus& status)
{
    setStatus(status.light, status.title);
    // The tool tip is also where previewErrorMessageAction finds its text.
    setToolTip(status.problem);
    m_errorButton->setVisible(!status.problem.isEmpty());
    m_menuButton->setVisible(status.hasMenu);
}

void PreviewStatusView::previewMenuAction()
{
    // Being a direct child lets a change of asset find and delete a menu that is still open.
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // Of the green statuses only the ready one has a menu, so green means that there was a file to
    // open; otherwise none has been made yet.
    if (light() == Light::Green) {
        menu->addAction(LocalizedString("inspector.preview.open"), this, [this] { withPreviewFile(openPreviewFile); });
        DXFinderMenu::fillOpenWithMenu(*menu->addMenu(LocalizedString("inspector.preview.openwith")),
                                       m_report.previewPath);
        menu->addAction(LocalizedString("inspector.reveal"), this,
                        [this] { withPreviewFile([](const QString& path) { DXFinderMenu::reveal(path); }); });
    } else {
        menu->addAction(LocalizedString("inspector.preview.create"), this, &PreviewStatusView::createPreviewAction)
            ->setEnabled(m_report.preview.isMountedLibrary);
    }
    m_menuButton->popUpMenu(menu);
}

void PreviewStatusView::previewErrorMessageAction()
{
    auto* message = new DXSlateLabel(toolTip());
    message->setWordWrap(true);
    message->setMargin(look::kMargin);
    // The height depends on the wrapping and the margin, so both are set before it is asked for.
    message->setFixedSize(kProblemWidth, message->heightForWidth(kProblemWidth));
    DXSlatePopover::showOnce(message, m_errorButton);
}

void PreviewStatusView::createPreviewAction()
{
    dispatch::run(
        this,
        [asset = m_watcher.asset()] {
            const client::AssetWorkflows jobs(asset);
            // Asks the asset and its jobs rather than the last report, which may be outdated. A
            // preview or an existing workflow rules out a second job.
            if (!asset->hasPreview() && !jobs.existPreviewWorkflow())
                jobs.addLowresTranscodingWorkflowWithCatalog(false);
        },
        [this] { m_watcher.refresh(); });
}

void PreviewStatusView::withPreviewFile(std::function<void(const QString&)> use)
{
    // Path and name are taken at the click, so a change of asset during the check can't mix two
    // assets in the answer.
    const QString path = m_report.previewPath;
    dispatch::run(
        this, [path] { return files::exists(path); },
        [this, path, use, name = m_watcher.asset()->name()](bool exists) {
            if (exists)
                return use(path);
            DXAlertBox::showOKAlertBoxWithMessage(LocalizedString("meta.file.preview.not.exist", name));
            m_watcher.refresh();
        });
}
