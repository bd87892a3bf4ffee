#pragma once

#include <QDateTime>
#include <QTimer>

#include <chrono>
#include <functional>

using namespace std::chrono_literals;

/// The time of day. It runs by itself, and tests can push it forward instead of waiting.
class Clock {
public:
    /// The present moment in GMT. Callable from any thread.
    static QDateTime now();

    /// A moment to measure waits by, which `advance` moves too. Callable from any thread.
    static std::chrono::steady_clock::time_point monotonic();

    /// Jumps ahead, firing each `Timer` that falls due on the way, in order. For tests, on the main thread.
    static void advance(std::chrono::milliseconds interval);
};

/// Calls a function on the main thread when `Clock` says so. Belongs to the main thread; stops when destroyed.
class Timer {
public:
    Timer();
    ~Timer();
    Q_DISABLE_COPY_MOVE(Timer)

    /// Both replace whatever the timer was waiting for.
    void once(std::chrono::milliseconds delay, std::function<void()> action);
    void every(std::chrono::milliseconds interval, std::function<void()> action);

    void stop();
    bool isActive() const { return m_timer.isActive(); }

private:
    friend class Clock;
    void arm(std::chrono::milliseconds delay);
    void fire();

    QTimer m_timer;
    std::function<void()> m_action;
    std::chrono::milliseconds m_interval{0}; ///< Zero for a single shot.
    std::chrono::steady_clock::time_point m_due;
};
