/*
 * Shows the download queue as rows and sends what the user does back to DXDownloadManager by
 * download ID. Each reload builds all rows anew from a copy of the queue: when the view is shown,
 * when the queue changes while it is visible, and every second while a download runs. A row is
 * therefore a snapshot that may be out of date when it is clicked; cancel() and retry() look at
 * the item's present status themselves.
 */
#include "app/downloads/queue/DXDownloadViewController.h"

#include "app/Utils/DXAlertBox.h"
#include "app/Utils/DXAssetUtil.h"
#include "app/Utils/DXFinderMenu.h"
#include "app/downloads/queue/DXDownloadManager.h"
#include "controls/EmptyStateView.h"
#include "controls/Figures.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/Paths.h"
#include "platform/Texts.h"
#include "platform/desktop/Desktop.h"

namespace {

using Action = TransferRow::Action;

/// A download that hears nothing for this long is waiting for the network, and says so.
constexpr auto kQuietFor = 5s;

bool isWaitingForNetwork(const DXDownloadItem& item)
{
    // Only a running item can wait. lastHeardFrom isn't stored, so it may be unset, and then no
    // silence can be measured. With 5 s as the limit, 4999 ms of silence is still normal and 5000
    // ms is waiting.
    return item.isRunning() && item.lastHeardFrom.isValid() &&
           item.lastHeardFrom.msecsTo(Clock::now()) >= std::chrono::milliseconds(kQuietFor).count();
}

QString stateOf(const DXDownloadItem& item)
{
    const QString kind = item.isPreview() ? QStringLiteral("MOV") : item.fileExtension.toUpper();
    const QString size = item.fileSize > 0 ? fileSizeString(item.fileSize) : QString();
    // Tested before the status, as it replaces the text of both running states. With no known
    // size, only the bytes received are shown.
    if (isWaitingForNetwork(item))
        return LocalizedString("download.waiting.network",
                               item.fileSize > 0 ? LocalizedString("download.progress", fileSizeString(item.recvSize),
                                                                   fileSizeString(item.fileSize))
                                                 : fileSizeString(item.recvSize));
    switch (item.downloadStatus) {
    case DownloadStatus::Ready:
        return LocalizedString("download.ready", kind, size);
    case DownloadStatus::Started:
        return LocalizedString("download.start", fileSizeString(item.recvSize), fileSizeString(item.fileSize));
    case DownloadStatus::Receiving:
        // Comparing with exactly 1 works because equal byte counts divide to exactly 1.0: 500 of
        // 500 bytes shows the moving text, 499 of 500 the progress. An unknown size gives 0, and
        // so shows progress.
        return item.fractionDone() == 1
                   ? LocalizedString("download.move.file")
                   : LocalizedString("download.progress", fileSizeString(item.recvSize), fileSizeString(item.fileSize));
    case DownloadStatus::Completed:
        return formatText("%@ %@", kind, size);
    case DownloadStatus::Failed:
        return item.errorMessage.isEmpty()
                   ? LocalizedString("download.failed")
                   : formatText("%@ - %@", LocalizedString("download.failed"), item.errorMessage);
    default:
        return LocalizedString("download.canceled");
    }
}

QString typeIconOf(const DXDownloadItem& item)
{
    // Tested first, so a live folder wins if a record carries both marks. A master keeps no
    // record, has neither mark and gets the general icon.
    if (item.isLiveFolder())
        return DXAssetUtil::typeIconLiveFolderWithType(item.assetType);
    return item.isFCPXLibrary() ? DXAssetUtil::typeIconFCPXLibraryWithType(item.assetType)
                                : DXAssetUtil::typeIconGeneralWithType(item.assetType);
}

TransferRow rowFor(const DXDownloadItem& item)
{
    const bool isCompleted = item.downloadStatus == DownloadStatus::Completed;
    // Started shows an empty bar even if bytes from an earlier attempt are still counted. For the
    // action, Completed must be tested before isFinished(), which is true for it too; what remains
    // finished is Failed or Canceled and can be retried. The path is filled only for a completed
    // item, which keeps the others from being opened or dragged.
    return {.id = item.downloadID,
            .title = item.title,
            .state = stateOf(item),
            .thumbnailPath = item.thumbnailPath,
            .iconName = typeIconOf(item),
            .progress = item.downloadStatus == DownloadStatus::Started ? std::optional(0.0)
                        : item.isRunning()                             ? std::optional(item.fractionDone())
                                                                       : std::nullopt,
            .hasFailed = item.downloadStatus == DownloadStatus::Failed,
            .isFinished = item.isFinished(),
            .action = isCompleted         ? Action::Reveal
                      : item.isFinished() ? Action::Retry
                                          : Action::Cancel,
            .filePath = isCompleted ? item.downloadedPath : QString()};
}

/// Whether the downloaded file is still there. The user is told when it is not.
bool checkFile(const TransferRow& row)
{
    if (files::exists(row.filePath))
        return true;
    DXAlertBox::showOKAlertBoxWithMessage(LocalizedString("download.open.filenotexist", paths::fileName(row.filePath)));
    return false;
}

void openWithRow(const TransferRow& row)
{
    // Opening a row that isn't completed does nothing. The empty path is tested first, or
    // checkFile would report a missing file without a name.
    if (row.filePath.isEmpty() || !checkFile(row))
        return;
    desktop::open(row.filePath,
                  DXAlertBox::errorReporter(LocalizedString("app.open.failed", paths::fileName(row.filePath))));
}

void removeWithRow(const TransferRow& row)
{
    DXDownloadManager::sharedManager().removeDownloadItem(row.id);
}

} // namespace

DXDownloadViewController::DXDownloadViewController(QWidget* parent)
    : TransferListView(LocalizedString("download.title"), parent)
{
    emptyState().setState("arrow-down-circle", LocalizedString("download.empty.title"),
                          LocalizedString("download.empty.message"));
    connect(this, &TransferListView::actionClicked, this, &DXDownloadViewController::downloadAction);
    connect(this, &TransferListView::menuRequested, this, &DXDownloadViewController::fillMenu);
    connect(this, &TransferListView::rowOpened, openWithRow);
    connect(this, &TransferListView::removeRequested, removeWithRow);
    connect(this, &TransferListView::clearClicked, [] { DXDownloadManager::sharedManager().removeFinishedItems(); });
    // While hidden the view ignores changes; showEvent catches up with them in one reload.
    DXDownloadManager::sharedManager().changed.observe(this, [this] {
        if (isVisible())
            reloadDownloadItems();
    });
}

void DXDownloadViewController::showEvent(QShowEvent* event)
{
    reloadDownloadItems();
    // A download that stops hearing from its server sends no news of it: the list looks again by itself.
    m_tick.every(1s, [this] {
        // The only text that changes without news is the waiting notice, which needs a running
        // item, so an idle queue is not redrawn every second.
        const QList<DXDownloadItem> items = DXDownloadManager::sharedManager().downloadItems();
        if (std::ranges::any_of(items, &DXDownloadItem::isRunning))
            reloadDownloadItems();
    });
    TransferListView::showEvent(event);
}

void DXDownloadViewController::hideEvent(QHideEvent* event)
{
    // Pairs with showEvent, so no timer runs for a list that nobody sees.
    m_tick.stop();
    TransferListView::hideEvent(event);
}

void DXDownloadViewController::reloadDownloadItems()
{
    QList<TransferRow> rows;
    // The queue is kept oldest first; prepending turns it round, so the newest download is on top.
    for (const DXDownloadItem& item : DXDownloadManager::sharedManager().downloadItems())
        rows.prepend(rowFor(item));
    setRows(rows);
}

void DXDownloadViewController::downloadAction(const TransferRow& row)
{
    // rowFor gives only Cancel, Retry or Reveal, so the last branch is Reveal. The file may have
    // been moved since the row was built, hence the check.
    if (row.action == Action::Cancel)
        DXDownloadManager::sharedManager().cancel(row.id);
    else if (row.action == Action::Retry)
        DXDownloadManager::sharedManager().retry(row.id);
    else if (checkFile(row))
        DXFinderMenu::reveal(row.filePath);
}

void DXDownloadViewController::fillMenu(const TransferRow& row, QMenu* menu)
{
    // The row is copied because the menu stays open after this method has returned, and the list
    // may be rebuilt meanwhile.
    const auto act = [this, row] { downloadAction(row); };
    if (row.action == Action::Reveal) {
        menu->addAction(LocalizedString("transfer.open"), this, [row] { openWithRow(row); });
        // The submenu needs a real file to find applications for. Open and Reveal stay in the menu
        // without one, and tell the user that it's gone.
        if (files::exists(row.filePath))
            DXFinderMenu::fillOpenWithMenu(*menu->addMenu(LocalizedString("transfer.open.with")), row.filePath);
        menu->addAction(LocalizedString("transfer.reveal"), this, act);
    } else {
        QAction* action = menu->addAction(
            LocalizedString(row.action == Action::Cancel ? "transfer.cancel" : "transfer.retry"), this, act);
        // Once every byte is in, the file is being put in its place, and that is not broken off.
        const std::optional<DXDownloadItem> item = DXDownloadManager::sharedManager().downloadItemWithID(row.id);
        // Asks the item as it is now, not the row's snapshot. Receiving 700 of 1000 bytes can be
        // cancelled, 1000 of 1000 can't; with an unknown size the fraction is 0 and cancelling
        // stays possible.
        action->setEnabled(row.action != Action::Cancel || !item || item->downloadStatus != DownloadStatus::Receiving ||
                           item->fractionDone() < 1);
    }
    menu->addSeparator();
    menu->addAction(LocalizedString("transfer.remove"), this, [row] { removeWithRow(row); });
}
