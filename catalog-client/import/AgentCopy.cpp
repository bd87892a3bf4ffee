#include "catalog-client/import/AgentCopy.h"

#include "catalog-client/CorvixKit.h"
#include "catalog-client/core/ClientError.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/Paths.h"
#include "service-links/agent-links/DXCopyInterface.h"
#include "service-links/request/DXBookmarkUtil.h"

namespace client {
namespace {

/// The agent's news wakes the waiting thread at once; a cancel token can't, so it is looked at this often.
constexpr auto kCancelCheckInterval = 50ms;

/// Carries what the agent says of one copy from the link's queue to the thread that waits.
class Mailbox {
public:
    struct News {
        std::optional<std::pair<double, qint64>> progress;
        std::optional<Result<>> answer; ///< Whether the copy could be run.
        std::optional<Result<>> report; ///< How it ended.

        std::optional<Result<>> outcome() const { return answer && answer->ok() ? report : answer; }
    };

    template <typename T>
    void put(std::optional<T> News::*field, T value)
    {
        const std::scoped_lock lock(m_mutex);
        m_news.*field = std::move(value);
        m_changed.notify_one();
    }

    News take()
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait_for(lock, kCancelCheckInterval, [this] { return m_news.progress || m_news.outcome(); });
        const News news = m_news;
        m_news.progress.reset();
        return news;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    News m_news;
};

Result<> runCopy(const QString& from, const QString& to, const QByteArray& bookmark,
                 const CopyProgressHandler& progress, const CancelToken& cancel)
{
    using News = Mailbox::News;
    const auto mailbox = std::make_shared<Mailbox>();
    DXCopyInterface& agent = CorvixKit::sharedInstance().copyInterface();
    agent.setProgressHandler(
        [mailbox](double percent, qint64 bytes) { mailbox->put(&News::progress, std::pair(percent, bytes)); });
    agent.setReportHandler([mailbox](const Result<>& report) { mailbox->put(&News::report, report); });
    agent.copyFileAtPath(from, to, bookmark,
                         [mailbox](const Result<>& answer) { mailbox->put(&News::answer, answer); });

    for (bool toldToStop = false;;) {
        const News news = mailbox->take();
        if (news.progress && !toldToStop)
            progress(news.progress->first, news.progress->second);
        if (const auto outcome = news.outcome())
            return toldToStop && !outcome->ok() ? Error::cancelled() : *outcome;
        if (cancel.isCancelled() && !std::exchange(toldToStop, true))
            agent.cancel();
    }
}

} // namespace

Result<> copyFileAtPath(const QString& from, const QString& to, const CopyProgressHandler& progress,
                        const CancelToken& cancel)
{
    const QByteArray bookmark = DXBookmarkUtil::bookmarkDataFromFilePath(from);
    if (bookmark.isEmpty()) {
        logLine("copyFileAtPath bookmarkDataFromFilePath error:%@", from);
        return clientError(ClientError::CannotCreateBookmark, "bookmark.error.cannot.create.url");
    }

    static std::timed_mutex agentInUse;
    std::unique_lock turn(agentInUse, std::defer_lock);
    do {
        if (cancel.isCancelled())
            return Error::cancelled();
    } while (!turn.try_lock_for(kCancelCheckInterval));

    if (const Result<> copied = runCopy(from, to, bookmark, progress, cancel); !copied) {
        files::discard(fileCopyStagingPath(to)); // an agent that died could not
        return copied;
    }
    // Users wipe the card once the import says "done", so the new name must be on the disk too. Not every file system
    // can flush a folder.
    std::ignore = files::flush(paths::parent(to));
    return {};
}

} // namespace client
