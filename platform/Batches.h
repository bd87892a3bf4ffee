#pragma once

#include "platform/Dispatch.h"
#include "platform/Guarded.h"

#include <atomic>
#include <functional>
#include <iterator>
#include <utility>
#include <vector>

namespace dispatch {

/// Hands what any thread adds to `take`, on a thread of its own, as batches in the order added: whatever arrives while
/// one batch is taken goes into the next, so that work that costs the same for one item as for many (a flush, a
/// transaction) is shared by the items that come together.
template <typename Item>
class Batches {
public:
    explicit Batches(std::function<void(std::vector<Item>)> take) : m_take(std::move(take)) {}

    void add(Item item)
    {
        std::vector<Item> items;
        items.push_back(std::move(item));
        add(std::move(items));
    }

    /// Items that go into one batch together, in their order.
    void add(std::vector<Item> items)
    {
        m_waiting.with([&](std::vector<Item>& waiting) { std::ranges::move(items, std::back_inserter(waiting)); });
        if (!m_isTakePosted.exchange(true))
            m_taker.post([this] { takeWaiting(); });
    }

    /// Waits until every item added so far has been taken.
    void waitUntilIdle() { m_taker.waitUntilIdle(); }

private:
    void takeWaiting()
    {
        // Cleared before the items are taken: one added from now on is either taken here or posts a take of its own.
        m_isTakePosted = false;
        std::vector<Item> batch = m_waiting.with([](std::vector<Item>& waiting) { return std::exchange(waiting, {}); });
        if (!batch.empty())
            m_take(std::move(batch));
    }

    std::function<void(std::vector<Item>)> m_take;
    Guarded<std::vector<Item>> m_waiting;
    std::atomic_bool m_isTakePosted = false;
    Queue m_taker; // last, so that it ends first
};

} // namespace dispatch
