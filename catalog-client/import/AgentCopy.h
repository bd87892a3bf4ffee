#pragma once

#include "platform/Dispatch.h"

namespace client {

using CopyProgressHandler = std::function<void(double percent, qint64 bytesCopied)>;

/// Has the file copy agent copy a file or a folder, and waits. It never replaces anything, and leaves no partial copy.
/// `progress` runs on the calling thread. The agent does one copy at a time, so callers take turns.
Result<> copyFileAtPath(const QString& from, const QString& to, const CopyProgressHandler& progress,
                        const CancelToken& cancel);

} // namespace client
