/*
 * Adds a skipped span to the system's clocks, so that time can jump ahead while otherwise running
 * by itself. A timer keeps its due moment on this shifted clock and uses a QTimer to wake up in
 * real time. `advance` fires due timers itself, moving the span forward step by step, and then
 * sets the remaining QTimers anew.
 */
#include "platform/Clock.h"

#include <set>

namespace {

using std::chrono::milliseconds;

std::atomic<qint64> skippedMilliseconds = 0;

std::chrono::steady_clock::time_point steadyNow()
{
    return std::chrono::steady_clock::now() + milliseconds(skippedMilliseconds.load());
}

std::mutex timersMutex;

/// Never destroyed, since timers in singletons outlive everything else.
std::set<Timer*>& allTimers()
{
    static auto* const timers = new std::set<Timer*>;
    return *timers;
}

// A copy, so that the lock is not held while timers are used and an action may create or destroy
// timers.
std::set<Timer*> currentTimers()
{
    const std::scoped_lock lock(timersMutex);
    return allTimers();
}

} // namespace

QDateTime Clock::now()
{
    return QDateTime::currentDateTimeUtc().addMSecs(skippedMilliseconds);
}

std::chrono::steady_clock::time_point Clock::monotonic()
{
    return steadyNow();
}

// With a timer every 10 s, advancing by 25 s moves the clock 10 s and fires, does so again, and
// then moves the last 5 s, leaving 5 s to wait. Each action thus sees the time at which it was
// due. The timers are looked up afresh in each round, since an action may have changed them.
void Clock::advance(milliseconds interval)
{
    for (;;) {
        Timer* first = nullptr;
        for (Timer* timer : currentTimers()) {
            if (timer->isActive() && (!first || timer->m_due < first->m_due))
                first = timer;
        }
        // Rounded up, so that the jump does not end just short of the due moment. Without an
        // active timer the wait is the longest there is, which ends the loop.
        const milliseconds wait =
            first ? std::max(0ms, std::chrono::ceil<milliseconds>(first->m_due - steadyNow())) : milliseconds::max();
        if (wait > interval)
            break;
        skippedMilliseconds += wait.count();
        interval -= wait;
        first->fire();
    }
    skippedMilliseconds += interval.count();
    // A QTimer knows nothing of the skipped span and would still wait the full time.
    for (Timer* timer : currentTimers()) {
        if (timer->isActive())
            timer->arm(std::max(0ms, std::chrono::ceil<milliseconds>(timer->m_due - steadyNow())));
    }
}

Timer::Timer()
{
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&m_timer, &QTimer::timeout, [this] { fire(); });
    const std::scoped_lock lock(timersMutex);
    allTimers().insert(this);
}

Timer::~Timer()
{
    const std::scoped_lock lock(timersMutex);
    allTimers().erase(this);
}

void Timer::once(milliseconds delay, std::function<void()> action)
{
    m_action = std::move(action);
    m_interval = 0ms;
    arm(delay);
}

void Timer::every(milliseconds interval, std::function<void()> action)
{
    m_action = std::move(action);
    // At least 1 ms, because an interval of zero marks a single shot.
    m_interval = std::max(1ms, interval);
    arm(m_interval);
}

void Timer::stop()
{
    m_timer.stop();
}

void Timer::arm(milliseconds delay)
{
    m_due = steadyNow() + delay;
    m_timer.start(std::clamp(delay, 0ms, milliseconds(std::numeric_limits<int>::max())));
}

void Timer::fire()
{
    // QTimer reaches only 24 days ahead, so a longer wait takes several rounds.
    if (const auto left = std::chrono::ceil<milliseconds>(m_due - steadyNow()); left > 1s)
        return arm(left);
    // Re-armed or stopped before the action runs, so that whatever the action sets on this timer
    // stands.
    if (m_interval > 0ms)
        arm(m_interval);
    else
        stop();
    const auto action = m_action; // it may re-arm or destroy this timer
    action();
}
