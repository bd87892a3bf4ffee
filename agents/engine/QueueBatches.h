#pragma once

#include "platform/Batches.h"
#include "platform/Result.h"

class DXSqlite;

namespace agents {

/// Writes what the workers report and take to the job queue, several to a transaction: whatever arrives while one
/// transaction is written goes into the next, so that lanes side by side share their writes to the disk. Each step
/// learns its outcome only once the transaction that holds it has committed, or has failed.
class QueueBatches {
public:
    explicit QueueBatches(DXSqlite& queue) : m_queue(queue) {}

    /// A change to the queue, and what takes its outcome once that is on the disk.
    struct Step {
        std::function<Result<>()> step;
        std::function<void(const Result<>&)> then;
    };

    /// `step` changes the queue and runs among the others of its batch, in the order added; `then` takes its outcome
    /// once that is on the disk. Any thread.
    void add(std::function<Result<>()> step, std::function<void(const Result<>&)> then);

    /// The same for steps that go into one batch together, in their order.
    void add(std::vector<Step> steps);

private:
    void write(std::vector<Step> batch);

    DXSqlite& m_queue;
    dispatch::Batches<Step> m_waiting{[this](std::vector<Step> batch) { write(std::move(batch)); }};
};

} // namespace agents
