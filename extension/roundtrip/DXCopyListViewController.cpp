/*
 * Shows the copy queue as rows and passes clicks on them back to it. Each change in the queue
 * rebuilds the whole list from its items, so the rows hold no state of their own. A click changes
 * the queue, or reveals a file, and the new state comes back through the same notification.
 */
#include "extension/roundtrip/DXCopyListViewController.h"

#include "app/Utils/DXAlertBox.h"
#include "app/Utils/DXAssetUtil.h"
#include "app/Utils/DXFinderMenu.h"
#include "controls/EmptyStateView.h"
#include "controls/Figures.h"
#include "extension/roundtrip/DXCopyManager.h"
#include "platform/Files.h"
#include "platform/Paths.h"
#include "platform/Texts.h"
#include "platform/desktop/Desktop.h"
#include "service-links/file-types/FileTypes.h"

namespace extension {

namespace {

using Action = TransferRow::Action;

QString stateOf(const DXCopyItem& item)
{
    switch (item.copyStatus) {
    case CopyStatus::Ready:
        return LocalizedString("copy.ready");
    case CopyStatus::Started:
        return LocalizedString("copy.start");
    case CopyStatus::Copying:
        return LocalizedString("copy.progress", fileSizeString(item.copySize), fileSizeString(item.fileSize));
    case CopyStatus::Completed:
        // A name without an extension leaves a leading space, which trimmed() removes.
        return formatText("%@ %@", paths::extension(item.sourcePath).toUpper(), fileSizeString(item.fileSize))
            .trimmed();
    case CopyStatus::Failed:
        return formatText("%@ - %@", LocalizedString("copy.failed"), item.errorMessage);
    // Only Canceled gets here.
    default:
        return LocalizedString("copy.canceled");
    }
}

// The row is a snapshot that refers to its item by ID. For a copy to /live/Day 1/a.mov the title
// names the source file and "Day 1", the folder that receives it. Progress is set only while the
// copy runs, so waiting and ended rows have none.
TransferRow rowFor(const DXCopyItem& item)
{
    const bool isCompleted = item.copyStatus == CopyStatus::Completed;
    return {.id = item.ID,
            .title = LocalizedString("copy.text.message", paths::fileName(item.sourcePath),
                                     paths::fileName(paths::parent(item.destinationPath))),
            .state = stateOf(item),
            // Every copy goes into a live folder.
            .iconName = item.isFolder ? "folder"
                                      : DXAssetUtil::typeIconLiveFolderWithType(filetypes::typeOfPath(item.sourcePath)),
            .progress = item.isRunning() ? std::optional(item.fractionDone()) : std::nullopt,
            .hasFailed = item.copyStatus == CopyStatus::Failed,
            .isFinished = item.isFinished(),
            .action = isCompleted         ? Action::Reveal
                      : item.isFinished() ? Action::Retry
                                          : Action::Cancel,
            .filePath = isCompleted ? item.destinationPath : QString()};
}

} // namespace

DXCopyListViewController::DXCopyListViewController(DXCopyManager& queue, QWidget* parent)
    : TransferListView(LocalizedString("copy.title"), parent), m_queue(queue)
{
    emptyState().setState("files", LocalizedString("copy.empty.title"), LocalizedString("copy.empty.message"));
    connect(this, &TransferListView::actionClicked, this, &DXCopyListViewController::copyAction);
    connect(this, &TransferListView::removeRequested, &queue,
            [&queue](const TransferRow& row) { queue.removeCopyItem(row.id); });
    connect(this, &TransferListView::clearClicked, &queue, &DXCopyManager::removeFinishedItems);
    queue.changed.observe(this, [this] { reloadCopytems(); });
    // The observer hears only of later changes, so what is already queued is loaded here.
    reloadCopytems();
}

void DXCopyListViewController::reloadCopytems()
{
    QList<TransferRow> rows;
    // The queue appends, so prepending turns A, B, C into C, B, A.
    for (const DXCopyItem& item : m_queue.items())
        rows.prepend(rowFor(item));
    setRows(rows);
}

// The queue may have moved on since the row was made. A cancel or retry that no longer suits the
// item's status leaves it as it is. What remains after those two is Reveal, whose file may have
// been moved or deleted since the copy ended.
void DXCopyListViewController::copyAction(const TransferRow& row)
{
    if (row.action == Action::Cancel)
        m_queue.cancelWithID(row.id);
    else if (row.action == Action::Retry)
        m_queue.retry(row.id);
    else if (files::exists(row.filePath))
        DXFinderMenu::reveal(row.filePath);
    else
        DXAlertBox::showOKAlertBoxWithMessage(LocalizedString("copy.open.filenotexist", row.filePath));
}

} // namespace extension
