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

    /// How long the transfer may stand still before its connection is taken for lost.
    std::chrono::seconds stallTimeout{60};
    /// How long after the server was last heard from a download keeps trying to pick up again, while the network or
    /// the server is away.
    std::chrono::seconds patience{600};
    /// The server is known to be there, as its library is listed: a download of it that has no byte yet is waited
    /// for as one that has. One that answered an earlier try of this download is known too.
    bool serverIsKnown = false;
};

/// Fetches, picking up again after a lost or stalled connection, and then renames. It never replaces a file. After a
/// failure or a cancel the partial file stays, for another try or for `discardPartialDownload`. A server that never
/// answered fails at once. The stall and the waits go by `Clock`.
Result<> fetch(const Download& download);

void discardPartialDownload(const QString& partialPath);

} // namespace http
