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

} // namespace

/// Carries what the agent says of one copy from the link's queue to the thread that waits.
class AgentMailbox {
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

/// The agent's turn: the copies of one caller at a time, as the agent's cancel stops all that it was asked for.
struct AgentTurn {
    std::unique_lock<std::timed_mutex> lock;
};

/// A copy that the agent runs for this process.
struct PendingCopy::Run {
    std::shared_ptr<AgentTurn> turn; ///< Shared by the copies that one caller has asked for together.
    std::shared_ptr<AgentMailbox> mailbox = std::make_shared<AgentMailbox>();
    QString to;
    CancelToken cancel;
    std::optional<Result<>> outcome;
};

namespace {

std::timed_mutex& agentInUse()
{
    static std::timed_mutex mutex;
    return mutex;
}

/// Callers that wait for the agent's turn.
std::atomic<int>& waitingForTurn()
{
    static std::atomic<int> count = 0;
    return count;
}

/// The mailboxes of the copies on their way, by destination, which is how the agent names each in what it says.
class Mailboxes {
public:
    static Mailboxes& shared()
    {
        static Mailboxes mailboxes;
        return mailboxes;
    }

    void add(const QString& to, const std::shared_ptr<AgentMailbox>& mailbox)
    {
        const std::scoped_lock lock(m_mutex);
        m_byDestination.insert(to, mailbox);
    }

    void remove(const QString& to)
    {
        const std::scoped_lock lock(m_mutex);
        m_byDestination.remove(to);
    }

    std::shared_ptr<AgentMailbox> find(const QString& to) const
    {
        const std::scoped_lock lock(m_mutex);
        return m_byDestination.value(to).lock();
    }

private:
    mutable std::mutex m_mutex;
    QHash<QString, std::weak_ptr<AgentMailbox>> m_byDestination;
};

} // namespace

bool PendingCopy::othersWait()
{
    return waitingForTurn() > 0;
}

Result<PendingCopy> PendingCopy::start(const QString& from, const QString& to, const CancelToken& cancel,
                                       const PendingCopy* after)
{
    const QByteArray bookmark = DXBookmarkUtil::bookmarkDataFromFilePath(from);
    if (bookmark.isEmpty()) {
        logLine("copyFileAtPath bookmarkDataFromFilePath error:%@", from);
        return clientError(ClientError::CannotCreateBookmark, "bookmark.error.cannot.create.url");
    }

    auto run = std::make_unique<Run>();
    if (after && after->m_run && after->m_run->turn) {
        run->turn = after->m_run->turn;
    } else {
        run->turn = std::make_shared<AgentTurn>(std::unique_lock(agentInUse(), std::defer_lock));
        ++waitingForTurn();
        const auto waited = qScopeGuard([] { --waitingForTurn(); });
        do {
            if (cancel.isCancelled())
                return Error::cancelled();
        } while (!run->turn->lock.try_lock_for(kCancelCheckInterval));
    }
    run->to = to;
    run->cancel = cancel;

    using News = AgentMailbox::News;
    Mailboxes::shared().add(to, run->mailbox);
    DXCopyInterface& agent = CorvixKit::sharedInstance().copyInterface();
    agent.setProgressHandler([](const QString& copy, double percent, qint64 bytes) {
        if (const auto mailbox = Mailboxes::shared().find(copy))
            mailbox->put(&News::progress, std::pair(percent, bytes));
    });
    agent.setReportHandler([](const QString& copy, const Result<>& report) {
        if (const auto mailbox = Mailboxes::shared().find(copy))
            mailbox->put(&News::report, report);
    });
    agent.copyFileAtPath(from, to, bookmark,
                         [mailbox = run->mailbox](const Result<>& answer) { mailbox->put(&News::answer, answer); });
    PendingCopy pending;
    pending.m_run = std::move(run);
    return pending;
}

PendingCopy::PendingCopy() = default;
PendingCopy::PendingCopy(PendingCopy&&) noexcept = default;
PendingCopy& PendingCopy::operator=(PendingCopy&&) noexcept = default;

PendingCopy::~PendingCopy()
{
    if (m_run && !m_run->outcome) {
        // Nobody waits for it any more: it is stopped, and whatever it made goes.
        CancelToken stop;
        stop.cancel();
        m_run->cancel = stop;
        if (wait([](double, qint64) {}).ok())
            files::discard(m_run->to);
    }
}

Result<> PendingCopy::wait(const CopyProgressHandler& progress, const std::function<void()>& meanwhile)
{
    Run& run = *m_run;
    if (run.outcome)
        return *run.outcome;
    for (bool toldToStop = false;;) {
        const AgentMailbox::News news = run.mailbox->take();
        if (news.progress && !toldToStop)
            progress(news.progress->first, news.progress->second);
        if (const auto outcome = news.outcome()) {
            // The agent's cancel stops every copy that it was asked for, so a copy asked for after the one that
            // heard the cancel ends in the agent's error without ever being told to stop itself.
            const bool stopped = toldToStop || run.cancel.isCancelled();
            run.outcome = stopped && !outcome->ok() ? Error::cancelled() : *outcome;
            break;
        }
        if (meanwhile)
            meanwhile();
        if (run.cancel.isCancelled() && !std::exchange(toldToStop, true))
            CorvixKit::sharedInstance().copyInterface().cancel();
    }
    Mailboxes::shared().remove(run.to);
    run.turn.reset();
    if (!*run.outcome)
        files::discard(fileCopyStagingPath(run.to)); // an agent that died could not
    return *run.outcome;
}

Result<> copyFileAtPath(const QString& from, const QString& to, const CopyProgressHandler& progress,
                        const CancelToken& cancel)
{
    Result<PendingCopy> copy = PendingCopy::start(from, to, cancel);
    RETURN_IF_FAILED(copy);
    RETURN_IF_FAILED(copy->wait(progress));
    // Users wipe the card once the import says "done", so the new name must be on the disk too. Not every file system
    // can flush a folder.
    std::ignore = files::flush(paths::parent(to));
    return {};
}

} // namespace client
