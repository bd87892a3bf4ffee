/*
 * Runs passes as a chain: `run` does one on the queue, then sets the timer for the pause it
 * answered, which calls `run` again until the chain's token is cancelled.
 */
#include "agents/frame/RepeatingPass.h"

namespace agents {

bool RepeatingPass::start()
{
    return m_running.with([this](std::optional<CancelToken>& running) {
        if (running)
            return false;
        run(running.emplace());
        return true;
    });
}

void RepeatingPass::stop()
{
    m_running.with([](std::optional<CancelToken>& running) {
        // Emptying the slot lets `start` begin a new chain with its own token, while the old chain
        // ends at its next check.
        if (running)
            std::exchange(running, std::nullopt)->cancel();
    });
}

void RepeatingPass::runBetween(std::function<void(const CancelToken& cancel)> work)
{
    m_running.with([&](const std::optional<CancelToken>& running) {
        if (running)
            m_queue.post([work = std::move(work), cancel = *running] {
                // A stop may come between the post and this turn.
                if (!cancel.isCancelled())
                    work(cancel);
            });
    });
}

void RepeatingPass::stopAndWait()
{
    stop();
    m_queue.waitUntilIdle();
}

void RepeatingPass::run(const CancelToken& cancel)
{
    m_queue.run(
        nullptr, [this, cancel] { return cancel.isCancelled() ? 0ms : m_pass(cancel); },
        [this, cancel](std::chrono::milliseconds pause) {
            // A stop during the pass ends the chain here.
            if (!cancel.isCancelled())
                m_timer.once(pause, [this, cancel] { run(cancel); });
        });
}

} // namespace agents
