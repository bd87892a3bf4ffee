#pragma once

#include "platform/Clock.h"
#include "platform/Dispatch.h"
#include "platform/Guarded.h"

namespace agents {

/// Background work that is done again and again, never twice at once. Made on the main thread; usable from any.
class RepeatingPass {
public:
    /// Does one pass, giving up early when cancelled, and answers how long to wait before the next.
    using Pass = std::function<std::chrono::milliseconds(const CancelToken& cancel)>;

    explicit RepeatingPass(Pass pass) : m_pass(std::move(pass)) {}

    /// Does the first pass at once. False when the passes are running already.
    bool start();
    void stop();

    /// Does `work` once, after any pass under way and never beside one, while the passes run.
    void runBetween(std::function<void(const CancelToken& cancel)> work);
    void stopAndWait();

private:
    void run(const CancelToken& cancel);

    const Pass m_pass;
    Guarded<std::optional<CancelToken>> m_running;
    Timer m_timer;
    dispatch::Queue m_queue;
};

} // namespace agents
