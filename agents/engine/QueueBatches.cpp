#include "agents/engine/QueueBatches.h"

#include "workflow/DXSqlite.h"

namespace agents {

void QueueBatches::add(std::function<Result<>()> step, std::function<void(const Result<>&)> then)
{
    std::vector<Step> steps;
    steps.push_back({std::move(step), std::move(then)});
    add(std::move(steps));
}

void QueueBatches::add(std::vector<Step> steps)
{
    m_waiting.with([&](std::vector<Step>& waiting) { std::ranges::move(steps, std::back_inserter(waiting)); });
    if (!m_isWritePosted.exchange(true))
        m_writer.post([this] { writeWaiting(); });
}

void QueueBatches::writeWaiting()
{
    // Cleared before the steps are taken: a step added from now on is either taken here or posts a write of its own.
    m_isWritePosted = false;
    const std::vector<Step> batch =
        m_waiting.with([](std::vector<Step>& waiting) { return std::exchange(waiting, {}); });
    if (batch.empty())
        return;
    std::vector<std::function<Result<>()>> steps;
    for (const Step& each : batch)
        steps.push_back(each.step);
    const std::vector<Result<>> outcomes = m_queue.inOneTransaction(steps);
    for (size_t index = 0; index < batch.size(); ++index) {
        if (batch[index].then)
            batch[index].then(outcomes[index]);
    }
}

} // namespace agents
