/*
 * Runs queued copies one at a time, with m_theCopyID marking the single slot as taken. doCopy()
 * fills a free slot with the first ready item, and copyEnded() frees it and calls doCopy() again,
 * which keeps the queue moving. Edits to an item go through change(), which finds it by ID because
 * it may have been removed while its copy was running.
 */
#include "extension/roundtrip/DXCopyManager.h"

#include "platform/FileCopy.h"
#include "platform/Identifiers.h"
#include "platform/Log.h"
#include "platform/Texts.h"

namespace extension {

using enum CopyStatus;

void DXCopyManager::stopService()
{
    // Emptied first, so that an outcome delivered later finds no ready item to start.
    m_items.clear();
    m_abort.cancel();
    m_copies.waitUntilIdle();
}

void DXCopyManager::addCopyItem(DXCopyItem item)
{
    item.ID = newUUID();
    m_items.append(std::move(item));
    changed.post();
    doCopy();
}

QSet<QString> DXCopyManager::pendingDestinations() const
{
    QSet<QString> destinations;
    for (const DXCopyItem& item : m_items) {
        if (!item.isFinished())
            destinations.insert(item.destinationPath);
    }
    return destinations;
}

std::optional<double> DXCopyManager::progress() const
{
    if (m_theCopyID.isEmpty())
        return std::nullopt;
    const auto running = std::ranges::find(m_items, m_theCopyID, &DXCopyItem::ID);
    // A removed item can still hold the slot while its copy winds down; that counts as 0, not as
    // idle.
    return running == m_items.end() ? 0 : running->fractionDone();
}

// A waiting item becomes Canceled here. A running one is only asked to stop: its status changes in
// copyEnded(), where an abort is recorded as Failed with its own message.
void DXCopyManager::cancelWithID(const QString& ID)
{
    if (ID == m_theCopyID)
        m_abort.cancel();
    change(ID, [](DXCopyItem& item) {
        if (item.copyStatus == Ready)
            item.copyStatus = Canceled;
    });
}

// The item keeps its place in the list, so it runs before ready items that were added after it.
void DXCopyManager::retry(const QString& ID)
{
    change(ID, [](DXCopyItem& item) {
        if (item.copyStatus == Failed || item.copyStatus == Canceled)
            item.copyStatus = Ready;
    });
    doCopy();
}

void DXCopyManager::removeCopyItem(const QString& ID)
{
    cancelWithID(ID);
    m_items.removeIf([&](const DXCopyItem& item) { return item.ID == ID; });
    changed.post();
}

void DXCopyManager::removeFinishedItems()
{
    m_items.removeIf([](const DXCopyItem& item) { return item.isFinished(); });
    changed.post();
}

void DXCopyManager::change(const QString& ID, const std::function<void(DXCopyItem&)>& edit)
{
    if (const auto item = std::ranges::find(m_items, ID, &DXCopyItem::ID); item != m_items.end())
        edit(*item);
    changed.post();
}

void DXCopyManager::doCopy()
{
    const auto ready = std::ranges::find(m_items, Ready, &DXCopyItem::copyStatus);
    if (!m_theCopyID.isEmpty() || ready == m_items.end())
        return;
    // Copied, since observers of the change below may alter m_items and invalidate the iterator.
    const DXCopyItem item = *ready;
    // Taken before change() posts, so an observer that adds an item can't start a second copy.
    m_theCopyID = item.ID;
    // A token cancelled for the previous copy would abort this one too.
    m_abort = {};
    change(item.ID, [](DXCopyItem& started) {
        started.copyStatus = Started;
        started.copySize = 0;
    });

    // Progress is posted to this object's thread, since the items belong to it. With 50 of 200
    // bytes done, fractionDone() gives 0.25.
    const auto progress = [this, queue = dispatch::Recipient(this), ID = item.ID](qint64 done, qint64 total) {
        queue.post([=, this] {
            change(ID, [&](DXCopyItem& copying) {
                copying.copyStatus = Copying;
                copying.copySize = done;
                copying.fileSize = total;
            });
        });
    };
    const files::CopyOptions options{item.replaces ? files::IfExists::Replace : files::IfExists::Fail, progress,
                                     m_abort};
    m_copies.run(
        this, [item, options] { return files::copy(item.sourcePath, item.destinationPath, options); },
        [this, item](const Result<>& outcome) { copyEnded(item, outcome); });
}

void DXCopyManager::copyEnded(const DXCopyItem& item, const Result<>& outcome)
{
    // Freed first, so that observers no longer see a running copy. If one of them starts the next
    // copy, the doCopy() at the end finds the slot taken and returns.
    m_theCopyID.clear();
    if (!outcome)
        logLine("DXCopyService statusCallback error (%@)", outcome.error());
    change(item.ID, [&](DXCopyItem& ended) {
        ended.copyStatus = outcome ? Completed : Failed;
        if (!outcome)
            ended.errorMessage =
                outcome.error().isCancelled() ? LocalizedString("copy.aborted") : outcome.error().description;
    });
    if (outcome)
        NOTI_COPY_COMPLETED.post(item.liveFolderID);
    doCopy();
}

} // namespace extension
