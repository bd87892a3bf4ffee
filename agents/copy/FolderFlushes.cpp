#include "agents/copy/FolderFlushes.h"

#include "platform/Files.h"

namespace agents {

void FolderFlushes::flushThen(const QString& folder, std::function<void(const Result<>&)> done)
{
    m_waiting.with([&](std::vector<Waiting>& waiting) { waiting.push_back({folder, std::move(done)}); });
    if (!m_isFlushPosted.exchange(true))
        m_flusher.post([this] { flushWaiting(); });
}

void FolderFlushes::flushWaiting()
{
    // Cleared before the waiting are taken: one added from now on is either taken here or posts a flush of its own.
    m_isFlushPosted = false;
    const std::vector<Waiting> batch =
        m_waiting.with([](std::vector<Waiting>& waiting) { return std::exchange(waiting, {}); });
    // Every rename of the batch came before its folder's flush starts here.
    QHash<QString, Result<>> flushed;
    for (const Waiting& each : batch) {
        auto found = flushed.find(each.folder);
        if (found == flushed.end())
            found = flushed.insert(each.folder, files::flush(each.folder));
        each.done(*found);
    }
}

} // namespace agents
