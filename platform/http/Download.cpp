#include "platform/http/Download.h"

#include "platform/BackgroundWriter.h"
#include "platform/Clock.h"
#include "platform/FileDescriptor.h"
#include "platform/Files.h"
#include "platform/Format.h"
#include "platform/http/Client.h"

#include <fcntl.h>
#include <unistd.h>

namespace http {

namespace {

const QString kErrorDomain = QStringLiteral("HTTP");
constexpr int kPartialContent = 206;
constexpr int kRangeNotSatisfiable = 416;
/// Between tries while the server can't be reached: at first soon, then less often.
constexpr std::chrono::milliseconds kFirstPause{500};
constexpr std::chrono::milliseconds kLongestPause{10'000};
constexpr std::chrono::milliseconds kCancelCheck{100};

/// Holds the server's mark of the version that the partial file is a piece of.
QString versionPath(const QString& partialPath)
{
    return partialPath + ".version";
}

QByteArray versionOf(const Response& head)
{
    return head.headers.value(head.headers.contains("ETag") ? "ETag" : "Last-Modified").toUtf8();
}

Error statusError(int status)
{
    return {kErrorDomain, status, formatText("The server answered “%d %@”.", status, statusText(status))};
}

/// One request, which continues the partial file where it can.
class Attempt {
public:
    Attempt(const Download& download, const FileDescriptor& file)
        : m_download(download), m_file(file), m_version(files::read(versionPath(download.partialPath)).valueOr({})),
          m_size(m_version.isEmpty() ? 0 : ::lseek(file.get(), 0, SEEK_END))
    {}

    /// Fails with the status 416 when the partial file does not fit what the server has now.
    Result<> run()
    {
        Request request{.url = m_download.url,
                        .timeout = m_download.stallTimeout,
                        .timeoutFollowsClock = true,
                        .followRedirects = true,
                        .cancel = m_download.cancel};
        if (m_size > 0)
            request.headers.set("Range", formatText("bytes=%d-", m_size));
        request.receive = [this](const Response& head, QByteArrayView bytes) { return receive(head, bytes); };
        const Result<Response> response = send(request);
        // What has arrived stays for another try, whatever ended the transfer.
        if (m_writer)
            RETURN_IF_FAILED(m_writer->finish());
        RETURN_IF_FAILED(response);
        return m_hasBegun ? Result<>() : begin(*response);
    }

    bool madeProgress() const { return m_hasBegun && m_size > m_start && !m_version.isEmpty(); }

private:
    Result<> begin(const Response& head)
    {
        if (!head.isSuccess())
            return statusError(head.status);
        if (head.status == kPartialContent) {
            if (versionOf(head) != m_version ||
                !head.headers.value("Content-Range").startsWith(formatText("bytes %d-", m_size)))
                return statusError(kRangeNotSatisfiable);
        } else {
            m_size = 0;
            m_version = versionOf(head);
            if (::ftruncate(m_file.get(), 0) != 0)
                return writeError();
            RETURN_IF_FAILED(files::write(versionPath(m_download.partialPath), m_version));
        }
        m_hasBegun = true;
        m_start = m_size;
        m_writer.emplace(m_file, m_download.destination, m_size, true);
        m_total =
            head.headers.contains("Content-Length") ? m_size + head.headers.value("Content-Length").toLongLong() : 0;
        return {};
    }

    Result<> receive(const Response& head, QByteArrayView bytes)
    {
        if (!m_hasBegun)
            RETURN_IF_FAILED(begin(head));
        RETURN_IF_FAILED(m_writer->write(bytes));
        m_size += bytes.size();
        if (m_download.progress)
            m_download.progress(m_size, m_total);
        return {};
    }

    Error writeError() const { return Error::posix(errno, "Could not write " + m_download.destination); }

    const Download& m_download;
    const FileDescriptor& m_file;
    QByteArray m_version;
    qint64 m_size;
    qint64 m_start = 0;
    qint64 m_total = 0;
    bool m_hasBegun = false;
    std::optional<BackgroundWriter> m_writer; ///< From the first byte of the body on.
};

/// Failures after which the same request may well succeed: the network or the server was away for a while.
bool isPassing(const Error& error)
{
    if (error.domain != kTransportErrorDomain)
        return false;
    return error.code == ConnectionLost || error.code == TimedOut || error.code == CannotConnectToHost ||
           error.code == CannotFindHost;
}

/// True when cancelled meanwhile. The token can't be waited on, so it is looked at as often as curl looks at it.
bool pauseUnlessCancelled(const CancelToken& cancel, std::chrono::milliseconds pause)
{
    for (const auto until = Clock::monotonic() + pause; !cancel.isCancelled() && Clock::monotonic() < until;)
        std::this_thread::sleep_for(std::min(kCancelCheck, pause));
    return cancel.isCancelled();
}

} // namespace

Result<> fetch(const Download& download)
{
    const Result<FileDescriptor> file =
        FileDescriptor::open(download.partialPath, O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW);
    if (!file)
        return Error::posix(file.error().code, "Could not write " + download.destination);
    // Once the server is known to be there, a lost or stalled connection is picked up again where it ended, as soon as
    // the server can be reached, for as long as the patience lasts since it was last heard from: the last byte, or
    // the start for one known before its first byte. A server that never answered fails at once.
    bool isKnown = download.serverIsKnown || files::exists(versionPath(download.partialPath));
    auto lastHeard = Clock::monotonic();
    std::chrono::milliseconds pause = kFirstPause;
    for (bool mayStartOver = true;;) {
        Attempt attempt(download, *file);
        const Result<> outcome = attempt.run();
        if (outcome)
            break;
        if (outcome.error().is(kErrorDomain, kRangeNotSatisfiable) && std::exchange(mayStartOver, false)) {
            files::discard(versionPath(download.partialPath));
            continue;
        }
        if (attempt.madeProgress()) {
            isKnown = true;
            lastHeard = Clock::monotonic();
            pause = kFirstPause;
            if (outcome.error().is(kTransportErrorDomain, ConnectionLost))
                continue;
        }
        if (!isKnown || !isPassing(outcome.error()) || Clock::monotonic() - lastHeard > download.patience) {
            // Nothing to go on from: a file of no bytes would only lie hidden beside the downloads.
            if (files::totalSize(download.partialPath) == 0)
                discardPartialDownload(download.partialPath);
            return outcome;
        }
        if (pauseUnlessCancelled(download.cancel, pause))
            return Error::cancelled();
        pause = std::min(pause * 2, kLongestPause);
    }
    RETURN_IF_FAILED(files::flush(download.partialPath));
    RETURN_IF_FAILED(files::rename(download.partialPath, download.destination, files::IfExists::Fail));
    files::discard(versionPath(download.partialPath));
    return {};
}

void discardPartialDownload(const QString& partialPath)
{
    files::discard(partialPath);
    files::discard(versionPath(partialPath));
}

} // namespace http
