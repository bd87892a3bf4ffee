/*
 * Shows the uploads in a popover and offers to retry, cancel or remove them. m_items is the last
 * known list: loads replace it every few seconds, progress reports update single entries in
 * between, and `showItems` turns it into rows. Loads and menu commands share m_loadQueue, and each
 * command ends with a new load. The popover, its list and the timer run only from showing to
 * closing, while m_items stays for the next time.
 */
#include "app/sharing/frameio/DXFrameIOMonitorPopup.h"

#include "app/browser/common/AssetFileActions.h"
#include "app/downloads/queue/TransferListView.h"
#include "app/sharing/frameio/DXFrameIOUploader.h"
#include "app/sharing/frameio/UploadRemoval.h"
#include "controls/DXSlatePopover.h"
#include "controls/DXSlateRokButton.h"
#include "controls/EmptyStateView.h"
#include "controls/Figures.h"
#include "platform/Texts.h"

namespace sharing {
namespace {

// Polling is what brings in new uploads and drops vanished ones, since progress reports only
// change entries that are already listed.
constexpr auto kRefreshInterval = 3s;
constexpr int kWidth = 480;

QString statusText(const FrameIOUploadAsset& upload)
{
    switch (upload.status) {
    case UploadStatus::Uploading:
        return LocalizedString("share.frameio.upload.status.progress", upload.progress);
    case UploadStatus::Completed:
        return LocalizedString("share.frameio.upload.status.completed");
    case UploadStatus::Failed:
        return LocalizedString("share.frameio.upload.status.failed", upload.errorMessage);
    // Every status without a case of its own is shown as ready.
    default:
        return LocalizedString("share.frameio.upload.status.ready");
    }
}

QString mediaFormat(const TVPAsset& asset)
{
    // Without known dimensions the format stands alone, instead of being followed by a meaningless
    // size.
    if (asset.size.isEmpty())
        return asset.format;
    return formatText("%@ %@x%@", asset.format, decimalString(asset.size.width()), decimalString(asset.size.height()));
}

QString categoryIcon(const TVPAsset& asset)
{
    using enum TVPAsset::CategoryType;
    // The key is optional so that an asset without a category can be looked up as it is. It finds
    // no entry, like a category missing from the table, and gets an empty icon name.
    static const QMap<std::optional<TVPAsset::CategoryType>, QString> icons{
        {LiveFolder, "folder-symlink"}, {FCPXLibrary, "grid"}, {Project, "briefcase"}, {Group, "folder2"}};
    return icons.value(asset.categoryType);
}

TransferRow rowFor(const FrameIOUploadAsset& upload)
{
    const TVPAsset& asset = upload.asset;
    TransferRow row{.id = upload.id,
                    .title = upload.name,
                    .state = statusText(upload),
                    .iconName = "film",
                    .hasFailed = upload.status == UploadStatus::Failed,
                    .action = TransferRow::Action::Menu};
    row.thumbnail = asset.thumbnail;
    row.details = {{{"film", mediaFormat(asset)}, {"clock", asset.duration}, {"hdd", fileSizeString(upload.fileSize)}},
                   {{"collection-play", asset.library.name}, {categoryIcon(asset), asset.categoryPath}}};
    // The row wants a hundredth of the value that the status text shows. In other states its
    // progress keeps the default.
    if (upload.status == UploadStatus::Uploading)
        row.progress = upload.progress / 100;
    return row;
}

} // namespace

DXFrameIOMonitorPopup::DXFrameIOMonitorPopup(DXFrameIOUploader& uploader) : m_uploader(uploader)
{
    // Observing lasts beyond the popover, so m_items is updated even while nothing is shown.
    uploader.progressed.observe(this, std::bind_front(&DXFrameIOMonitorPopup::uploadProgressed, this));
}

bool DXFrameIOMonitorPopup::isShowFrameIOMonitor() const
{
    return m_popover && m_popover->isVisible();
}

void DXFrameIOMonitorPopup::showFrameIOMonitorPopup(QWidget* anchor)
{
    // The same command opens and closes: a call while the popover is visible only closes it.
    if (isShowFrameIOMonitor())
        return m_popover->closePopover();
    makePopover();
    m_popover->displayPopoverWithView(anchor);
    // The first load starts at once, as the timer would otherwise leave the list out of date for
    // three seconds.
    loadCurrentFrameIOMonitorItems();
    m_refresh.every(kRefreshInterval, [this] { loadCurrentFrameIOMonitorItems(); });
}

void DXFrameIOMonitorPopup::makePopover()
{
    m_list = new TransferListView(LocalizedString("inspector.frameio.upload.monitor.tooltip"));
    m_list->setMinimumWidth(kWidth);
    m_list->emptyState().setState("cloud-arrow-up", LocalizedString("share.frameio.upload.jobs.nojob"),
                                  LocalizedString("share.frameio.upload.jobs.nojob.hint"));
    connect(m_list, &TransferListView::menuRequested, this, [this](const TransferRow& row, QMenu* menu) {
        // The row may be older than m_items, so the upload is looked up again by ID. If it is
        // gone, the menu stays empty.
        if (const auto upload = std::ranges::find(m_items, row.id, &FrameIOUploadAsset::id); upload != m_items.end())
            fillJobMenu(*menu, *upload);
    });

    auto* actions = new DXSlateRokButton("three-dots", LocalizedString("share.frameio.upload.actions"));
    m_list->replaceClearButton(actions);
    connect(actions, &QAbstractButton::clicked, this, [this, actions] {
        // A new menu is made for each click, so its enabled entries match m_items at that time; it
        // deletes itself when closed.
        auto* menu = new QMenu(actions);
        menu->setAttribute(Qt::WA_DeleteOnClose);
        fillMonitorMenu(*menu);
        actions->popUpMenu(menu);
    });

    m_popover = new DXSlatePopover(m_list, this);
    m_popover->setPosition(DXSlatePopover::Position::Above);
    m_popover->setClosesWhenApplicationBecomesInactive(true);
    // m_popover becomes null at once, which tells `showItems` to leave m_list alone. The object
    // itself is still sending this signal, so its deletion has to wait for the event loop.
    connect(m_popover, &DXSlatePopover::popOverClosed, this, [this] {
        m_refresh.stop();
        std::exchange(m_popover, nullptr)->deleteLater();
    });
    // The items from last time fill the list until the first load is back.
    showItems();
}

void DXFrameIOMonitorPopup::loadCurrentFrameIOMonitorItems()
{
    m_loadQueue.run(
        this, [this] { return m_uploader.getUploadAssets(); },
        [this](const Result<UploadList>& uploads) {
            // If the load fails, the previous items stay on show.
            m_items = uploads.valueOr(m_items);
            showItems();
        });
}

void DXFrameIOMonitorPopup::uploadProgressed(const FrameIOUploadAsset& upload)
{
    // An upload that isn't listed yet is ignored here and appears with the next load.
    if (const auto listed = std::ranges::find(m_items, upload.id, &FrameIOUploadAsset::id); listed != m_items.end()) {
        *listed = upload;
        showItems();
    }
}

void DXFrameIOMonitorPopup::showItems()
{
    // Loads and progress reports can arrive after closing, when m_list must no longer be used.
    if (!m_popover)
        return;
    QList<TransferRow> rows;
    std::ranges::transform(m_items, std::back_inserter(rows), rowFor);
    m_list->setRows(rows);
    m_list->setSummary(rows.isEmpty() ? QString()
                                      : LocalizedString("share.frameio.upload.jobs.count", decimalString(rows.size())));
}

void DXFrameIOMonitorPopup::fillMonitorMenu(QMenu& menu)
{
    const auto failedCount = std::ranges::count(m_items, UploadStatus::Failed, &FrameIOUploadAsset::status);
    const auto completedCount = std::ranges::count(m_items, UploadStatus::Completed, &FrameIOUploadAsset::status);
    const auto retryFailed = [this] { retry([this] { return m_uploader.retryAllFailedAssets(); }); };
    // Removing goes through `cancel` because, like cancelling, it returns the list of uploads that
    // were taken out; retrying returns only an outcome.
    const auto removeFailed = [this] { cancel([this] { return m_uploader.removeAllFailedAssets(); }); };
    const auto cancelAll = [this] { cancel([this] { return m_uploader.cancelAllAssets(); }); };
    menu.addAction(LocalizedString("share.frameio.upload.retry.failed"), this, retryFailed)
        ->setEnabled(failedCount > 0);
    menu.addAction(LocalizedString("share.frameio.upload.remove.failed"), this, removeFailed)
        ->setEnabled(failedCount > 0);
    menu.addSeparator();
    // Needs at least one upload that isn't completed: 4 completed of 5 enables it, 5 of 5 doesn't,
    // and neither does an empty list, as 0 < 0 is false.
    menu.addAction(LocalizedString("share.frameio.upload.cancel.all"), this, cancelAll)
        ->setEnabled(completedCount < m_items.size());
}

void DXFrameIOMonitorPopup::fillJobMenu(QMenu& menu, const FrameIOUploadAsset& upload)
{
    // `upload` refers into m_items, which a load may replace while the menu is open, so the
    // handlers work on copies.
    const QString id = upload.id;
    // One that was cancelled meanwhile is gone from the list that the monitor loads next.
    const auto retryUpload = [=, this] {
        // The wrapper reduces the uploader's result to success or failure, the form that `retry`
        // takes.
        retry([=, this]() -> Result<> {
            RETURN_IF_FAILED(m_uploader.retryUploadWithAssetID(id));
            return {};
        });
    };
    const auto cancelUpload = [=, this] { cancel([=, this] { return m_uploader.cancelUploadWithAssetID(id); }); };
    menu.addAction(LocalizedString("share.frameio.upload.retry"), this, retryUpload)
        ->setEnabled(upload.status == UploadStatus::Failed);
    // A failed upload can be cancelled as well as retried; only a completed one allows neither.
    menu.addAction(LocalizedString("share.frameio.upload.cancel"), this, cancelUpload)
        ->setEnabled(upload.status != UploadStatus::Completed);
    menu.addSeparator();
    menu.addAction(LocalizedString("share.frameio.reveal.preview"), this,
                   [this, upload] { browser::revealFile(upload.name, upload.path, this); });
}

void DXFrameIOMonitorPopup::retry(std::function<Result<>()> operation)
{
    // The outcome isn't looked at: the list is loaded again either way and shows where the uploads
    // stand.
    m_loadQueue.run(this, std::move(operation), [this](const Result<>&) { loadCurrentFrameIOMonitorItems(); });
}

void DXFrameIOMonitorPopup::cancel(std::function<Result<UploadList>()> operation)
{
    m_loadQueue.run(this, std::move(operation), [this](const Result<UploadList>& removed) {
        // After a failure the list of removed uploads is empty, and the reload still follows.
        removeFrameIOUploadAssets(removed.valueOr({}));
        loadCurrentFrameIOMonitorItems();
    });
}

} // namespace sharing
