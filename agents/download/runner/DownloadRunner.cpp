/*
 * Fetches the source's items one after another on the queue `m_loop`. `start` and `itemsAvailable`
 * post a round that goes on until the source has no item or `m_isWorking` falls. `stop` and
 * `cancelWithDownloadID` reach the running download from other threads through the token in
 * `m_running`; `isCancelledByUser` later tells a cancelled download from one that was only broken
 * off.
 */
#include "agents/download/runner/DownloadRunner.h"

#include "platform/Files.h"
#include "platform/Identifiers.h"
#include "platform/Log.h"
#include "platform/Paths.h"
#include "platform/http/Download.h"

#include <QDeadlineTimer>

namespace {

constexpr int kProgressMilliseconds = 100;

} // namespace

// The name depends only on the download's ID, so a download that is started again finds the bytes
// it already had.
QString DownloadJob::partialPath() const
{
    return paths::join(paths::parent(destinationPath), ".partial-" + MD5String(downloadID).left(12));
}

void DownloadRunner::start()
{
    if (!m_isWorking.exchange(true))
        logLine("Download Service Started.");
    itemsAvailable();
}

void DownloadRunner::stop()
{
    // The flag must fall before the token is cancelled. `download` works the other way round,
    // setting its token and then reading the flag, so a stop at that moment is caught by one or
    // the other.
    if (m_isWorking.exchange(false))
        logLine("Download Service Stopped.");
    m_running.get().cancel.cancel();
}

void DownloadRunner::stopAndWait()
{
    stop();
    m_loop.waitUntilIdle();
}

void DownloadRunner::itemsAvailable()
{
    m_loop.post([this] {
        while (const std::optional<DownloadJob> job = m_isWorking ? m_source.nextDownloadItem() : std::nullopt)
            download(*job);
    });
}

void DownloadRunner::cancelWithDownloadID(const QString& downloadID)
{
    // Comparing and cancelling under one lock keeps a late cancel from hitting the download that
    // follows.
    m_running.with([&](Running& running) {
        if (running.downloadID == downloadID) {
            running.isCancelledByUser = true;
            running.cancel.cancel();
        }
    });
}

void DownloadRunner::download(const DownloadJob& job)
{
    const CancelToken cancel;
    m_running.set({job.downloadID, cancel});
    if (!m_isWorking)
        return;
    m_source.downloadStarted(job.downloadID);

    // The first call reports at once, later ones at most every 100 ms: of calls at 0, 40 and 110
    // ms, the second is dropped. The final one always passes, so the progress doesn't end short of
    // the total.
    const auto progress = [&, nextReport = QDeadlineTimer(0)](qint64 received, qint64 total) mutable {
        if (received == total || nextReport.hasExpired()) {
            nextReport.setRemainingTime(kProgressMilliseconds);
            m_source.downloading(job.downloadID, received, total);
        }
    };
    Result<> outcome = files::makeFolder(paths::parent(job.destinationPath));
    if (outcome && !files::exists(job.destinationPath))
        outcome = http::fetch({.url = job.url,
                               .destination = job.destinationPath,
                               .partialPath = job.partialPath(),
                               .progress = progress,
                               .cancel = cancel,
                               .serverIsKnown = job.serverIsKnown});

    // Success is tested first, so a cancel that comes too late still gives a completed download.
    // After a `stop` no branch applies: nothing is reported and the partial file stays.
    if (outcome) {
        m_source.downloadCompleted(job.downloadID);
    } else if (m_running.get().isCancelledByUser) {
        http::discardPartialDownload(job.partialPath());
        m_source.downloadCanceled(job.downloadID);
    } else if (!outcome.error().isCancelled()) {
        logLine("Failed download  :%@", outcome.error());
        m_source.downloadFailed(job.downloadID, outcome.error().description);
    }
}
