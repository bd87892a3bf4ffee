/*
 * Runs the steps of a batch in one transaction, and only then passes each step its own outcome.
 */
#include "agents/engine/QueueBatches.h"

#include "workflow/DXSqlite.h"

namespace agents {

void QueueBatches::add(std::function<Result<>()> step, std::function<void(const Result<>&)> then)
{
    m_waiting.add({std::move(step), std::move(then)});
}

void QueueBatches::add(std::vector<Step> steps)
{
    m_waiting.add(std::move(steps));
}

void QueueBatches::write(std::vector<Step> batch)
{
    std::vector<std::function<Result<>()>> steps;
    for (const Step& each : batch)
        steps.push_back(each.step);
    // One outcome is expected for each step, in the same order, as the loop below pairs them by
    // index.
    const std::vector<Result<>> outcomes = m_queue.inOneTransaction(steps);
    // The follow-ups run in the order added, which `afterHandOuts` relies on to send a cancel
    // after the replies before it.
    for (size_t index = 0; index < batch.size(); ++index) {
        if (batch[index].then)
            batch[index].then(outcomes[index]);
    }
}

} // namespace agents
