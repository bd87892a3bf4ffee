#include "agents/copy/FolderFlushes.h"

#include "platform/Files.h"

namespace agents {

void FolderFlushes::flushThen(const QString& folder, std::function<void(const Result<>&)> done)
{
    m_waiting.add({folder, std::move(done)});
}

void FolderFlushes::flush(std::vector<Waiting> batch)
{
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
