#pragma once

#include "platform/Batches.h"
#include "platform/Result.h"

#include <QString>

namespace agents {

/// Puts the names that copies have just been given on the disk: one flush of a folder covers every rename in it that
/// came before the flush began, so that lanes whose copies end together share it.
class FolderFlushes {
public:
    /// Flushes `folder` after whatever was done in it before this call, and then gives `done` the outcome, on the
    /// flushing thread. Any thread.
    void flushThen(const QString& folder, std::function<void(const Result<>&)> done);

private:
    struct Waiting {
        QString folder;
        std::function<void(const Result<>&)> done;
    };

    static void flush(std::vector<Waiting> batch);

    dispatch::Batches<Waiting> m_waiting{flush};
};

} // namespace agents
