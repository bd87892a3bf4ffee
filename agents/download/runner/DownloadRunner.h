#pragma once

#include "platform/Dispatch.h"
#include "platform/Guarded.h"

struct DownloadJob {
    QString downloadID;
    QString destinationPath;
    QString url;
    /// Its library is listed, so that a server that does not answer yet is waited for (`http::Download`).
    bool serverIsKnown = false;

    /// Where the bytes gather until the download is whole.
    QString partialPath() const;
};

/// Where downloads come from, and who hears how they go: of each its start, any progress, and one outcome.
/// It is called on the runner's thread.
class DownloadJobSource {
public:
    virtual ~DownloadJobSource() = default;

    /// The same item again until its start is reported.
    virtual std::optional<DownloadJob> nextDownloadItem() = 0;
    virtual void downloadStarted(const QString& downloadID) = 0;
    virtual void downloading(const QString& downloadID, qint64 receivedBytes, qint64 totalBytes) = 0;
    virtual void downloadCompleted(const QString& downloadID) = 0;
    virtual void downloadFailed(const QString& downloadID, const QString& errorMessage) = 0;
    virtual void downloadCanceled(const QString& downloadID) = 0;
};

/// Fetches downloads one at a time, in the background. A file that is at the destination already counts as the
/// download. Any thread.
class DownloadRunner {
public:
    explicit DownloadRunner(DownloadJobSource& source) : m_source(source) {}
    ~DownloadRunner() { stopAndWait(); }

    void start();

    /// Breaks the running download off without an outcome, so that the next start continues it.
    void stop();
    void stopAndWait();

    /// An item may have become ready.
    void itemsAvailable();
    void cancelWithDownloadID(const QString& downloadID);

private:
    struct Running {
        QString downloadID;
        CancelToken cancel;
        bool isCancelledByUser = false;
    };

    void download(const DownloadJob& job);

    DownloadJobSource& m_source;
    std::atomic_bool m_isWorking = false;
    Guarded<Running> m_running;
    dispatch::Queue m_loop;
};
