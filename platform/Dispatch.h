#pragma once

#include "platform/Result.h"

#include <QObject>
#include <QPointer>

#include <atomic>
#include <memory>

/// Moves work between the main thread and the background.
///
/// A `context` is an object of the main thread that wants the outcome: once it is gone, the outcome is dropped.
/// A null context always gets it.
namespace dispatch {

using Task = std::function<void()>;

bool isMainThread();

/// Runs the task on a pool thread. The pool is wide, so tasks may block.
void background(Task task);

/// Runs the task on the main thread, on a later turn of its loop. Callable from any thread.
void onMain(Task task);

/// Remembers a context so that another thread can later deliver to it. Make it while the context is alive.
class Recipient {
public:
    Recipient(const QObject* context) : m_context(context), m_unconditional(!context) {}

    /// Runs the task on the main thread, later, unless the context is gone by then. Callable from any thread.
    void post(Task task) const;

    /// Only meaningful on the main thread.
    bool isAlive() const { return m_unconditional || m_context; }

private:
    QPointer<const QObject> m_context;
    bool m_unconditional;
};

inline void onMain(const QObject* context, Task task)
{
    Recipient(context).post(std::move(task));
}

/// A task that runs `work` where it is called and hands what that returns to `done` on the main thread.
template <typename Work, typename Done>
Task reporting(const QObject* context, Work work, Done done)
{
    return [recipient = Recipient(context), work = std::move(work), done = std::move(done)]() mutable {
        if constexpr (std::is_void_v<decltype(work())>) {
            work();
            recipient.post(std::move(done));
        } else {
            recipient.post([done = std::move(done), outcome = work()]() mutable {
                if constexpr (std::is_constructible_v<bool, Done&>) {
                    if (!static_cast<bool>(done))
                        return;
                }
                done(std::move(outcome));
            });
        }
    };
}

/// Runs `work` in the background and hands what it returns to `done` on the main thread.
template <typename Work, typename Done>
void run(const QObject* context, Work work, Done done)
{
    background(reporting(context, std::move(work), std::move(done)));
}

/// Waits until the pool is idle; false when the time ran out. Programs call it before their singletons go.
bool waitForBackground(std::chrono::milliseconds limit);

/// Runs tasks in the background in the order given, at most `width` at a time.
class Queue {
public:
    explicit Queue(int width = 1);

    /// Drops the waiting tasks and waits for the running ones (except one that is destroying the queue).
    ~Queue();
    Q_DISABLE_COPY_MOVE(Queue)

    void post(Task task);

    template <typename Work, typename Done>
    void run(const QObject* context, Work work, Done done)
    {
        post(reporting(context, std::move(work), std::move(done)));
    }

    /// Drops the tasks that have not started.
    void clear();
    void waitUntilIdle();

private:
    struct State;
    std::shared_ptr<State> m_state;
};

} // namespace dispatch

/// A request to stop, shared by its copies: one side calls `cancel`, the work tests `isCancelled`.
class CancelToken {
public:
    void cancel() const { m_cancelled->store(true); }
    bool isCancelled() const { return m_cancelled->load(); }

private:
    std::shared_ptr<std::atomic_bool> m_cancelled = std::make_shared<std::atomic_bool>(false);
};
