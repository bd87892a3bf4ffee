#pragma once

#include "platform/Dispatch.h"
#include "platform/Guarded.h"

#include <QTimer>

/// Carries progress from busy background work to a window: however often it is reported, the window hears the latest
/// state a few times a second. Copies share one line. Make it on the main thread.
template <typename State>
class MergedProgress {
public:
    MergedProgress(const QObject* context, std::function<void(const State&)> show)
        : m_line(std::make_shared<Line>(context, std::move(show)))
    {}

    /// Any thread.
    void operator()(State state) const
    {
        m_line->latest.set(std::move(state));
        if (m_line->isPending.exchange(true))
            return;
        m_line->recipient.post([line = m_line] {
            QTimer::singleShot(kInterval, [line] {
                line->isPending = false;
                if (line->recipient.isAlive() && !line->isClosed)
                    line->show(line->latest.get());
            });
        });
    }

    /// Drops what is still on its way, so that it can't overwrite the next step's display. Main thread.
    void close() const { m_line->isClosed = true; }

private:
    static constexpr std::chrono::milliseconds kInterval{40};

    struct Line {
        Line(const QObject* context, std::function<void(const State&)> handler)
            : recipient(context), show(std::move(handler))
        {}
        const dispatch::Recipient recipient;
        const std::function<void(const State&)> show;
        Guarded<State> latest;
        std::atomic_bool isPending = false;
        bool isClosed = false;
    };
    std::shared_ptr<Line> m_line;
};

/// A share from 0 to 1; 0 of nothing.
inline double fractionOf(qint64 part, qint64 whole)
{
    return whole > 0 ? std::clamp(static_cast<double>(part) / static_cast<double>(whole), 0.0, 1.0) : 0;
}
