#include "platform/Dispatch.h"

#include "platform/Log.h"

#include <QCoreApplication>
#include <QThreadPool>

#include <deque>
#include <unistd.h>

namespace dispatch {

namespace {

/// Tasks block on disks and sockets rather than compute, so the number of cores is no guide.
constexpr int kPoolWidth = 256;

/// Tasks on their way to another thread. Qt carries only a wake-up for each, so that every hand-over is under a lock
/// of ours, which the thread sanitizer sees even in a Qt built without it.
class Handover {
public:
    void put(Task task)
    {
        const std::scoped_lock lock(m_mutex);
        m_tasks.push_back(std::move(task));
    }

    /// The oldest, or none.
    Task take()
    {
        const std::scoped_lock lock(m_mutex);
        if (m_tasks.empty())
            return {};
        Task task = std::move(m_tasks.front());
        m_tasks.pop_front();
        return task;
    }

private:
    std::mutex m_mutex;
    std::deque<Task> m_tasks;
};

/// Runs a task of the main thread for each event that it gets. It gets no others.
class Mailbox : public QObject {
public:
    static constexpr auto kDelivery = QEvent::Type(QEvent::User + 1);

    Handover tasks;

    bool event(QEvent* event) override
    {
        // The sending thread made the event before it handed the task over: so the task is taken first.
        const Task task = tasks.take();
        if (!task)
            return QObject::event(event);
        task();
        return true;
    }
};

// The pool and the mailbox are never destroyed: work may still be posting while the process exits.
QThreadPool& pool()
{
    static QThreadPool* const instance = [] {
        auto* created = new QThreadPool;
        created->setMaxThreadCount(kPoolWidth);
        return created;
    }();
    return *instance;
}

Handover& backgroundTasks()
{
    static Handover* const instance = new Handover;
    return *instance;
}

Mailbox& mailbox()
{
    static Mailbox* const instance = [] {
        auto* created = new Mailbox;
        created->moveToThread(QCoreApplication::instance()->thread());
        return created;
    }();
    return *instance;
}

std::mutex pendingMutex;
std::condition_variable& pendingChanged = *new std::condition_variable;
int pendingTasks = 0;

void runGuarded(const Task& task)
{
    try {
        task();
    } catch (const std::exception& exception) {
        logLine("Background task exception:%@", exception.what());
    }
}

} // namespace

bool isMainThread()
{
    static thread_local const bool isMain = gettid() == getpid();
    return isMain;
}

void background(Task task)
{
    {
        const std::scoped_lock lock(pendingMutex);
        ++pendingTasks;
    }
    backgroundTasks().put(std::move(task));
    pool().start([] {
        Task task = backgroundTasks().take();
        runGuarded(task);
        task = nullptr;
        const std::scoped_lock lock(pendingMutex);
        if (--pendingTasks == 0)
            pendingChanged.notify_all();
    });
}

void onMain(Task task)
{
    if (!task)
        return;
    Mailbox& box = mailbox();
    auto* wakeUp = new QEvent(Mailbox::kDelivery);
    box.tasks.put(std::move(task));
    QCoreApplication::postEvent(&box, wakeUp);
}

void Recipient::post(Task task) const
{
    onMain([recipient = *this, task = std::move(task)] {
        if (task && recipient.isAlive())
            task();
    });
}

bool waitForBackground(std::chrono::milliseconds limit)
{
    std::unique_lock lock(pendingMutex);
    return pendingChanged.wait_for(lock, limit, [] { return pendingTasks == 0; });
}

struct Queue::State {
    int width = 1;
    std::mutex mutex;
    std::condition_variable workerEnded;
    std::deque<Task> waiting;
    int workers = 0;

    /// The queue whose task this thread is running.
    static inline thread_local const State* current = nullptr;

    Task next()
    {
        const std::scoped_lock lock(mutex);
        if (waiting.empty()) {
            --workers;
            workerEnded.notify_all();
            return {};
        }
        Task task = std::move(waiting.front());
        waiting.pop_front();
        return task;
    }

    void drain()
    {
        current = this;
        while (const Task task = next())
            runGuarded(task);
        current = nullptr;
    }
};

Queue::Queue(int width) : m_state(std::make_shared<State>())
{
    m_state->width = std::max(1, width);
}

Queue::~Queue()
{
    clear();
    waitUntilIdle();
}

void Queue::post(Task task)
{
    if (!task)
        return;
    const std::scoped_lock lock(m_state->mutex);
    m_state->waiting.push_back(std::move(task));
    if (m_state->workers < m_state->width) {
        ++m_state->workers;
        background([state = m_state] { state->drain(); });
    }
}

void Queue::clear()
{
    std::deque<Task> dropped; // destroyed outside the lock, since their captures may post
    const std::scoped_lock lock(m_state->mutex);
    dropped.swap(m_state->waiting);
}

void Queue::waitUntilIdle()
{
    const int ownWorker = State::current == m_state.get() ? 1 : 0;
    std::unique_lock lock(m_state->mutex);
    m_state->workerEnded.wait(lock, [&] { return m_state->workers <= ownWorker; });
}

} // namespace dispatch
