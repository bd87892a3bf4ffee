#pragma once

#include "platform/Dispatch.h"

namespace http {

/// A file to fetch, in constant memory.
struct Download {
    QString url;
    QString destination;

    /// Where the bytes gather, on the destination's volume. What an earlier try left there is continued, unless the
    /// file has changed on the server since.
    QString partialPath;

    /// Runs on the fetching thread. The total is 0 when the server doesn't say.
    std::function<void(qint64 received, qint64 total)> progress;
    CancelToken cancel;
};

/// Fetches, picking up again after a lost connection, and then renames. It never replaces a file. After a failure or a
/// cancel the partial file stays, for another try or for `discardPartialDownload`.
Result<> fetch(const Download& download);

void discardPartialDownload(const QString& partialPath);

} // namespace http
