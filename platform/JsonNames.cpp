#include "platform/JsonNames.h"

#include <mutex>

namespace json::keptNames {
namespace {

/// Past this many names, a table is not kept: its texts had names of their own, such as a dictionary by IDs. A name
/// with its recent texts takes about a kilobyte.
constexpr size_t kMostKeptNames = 512;
/// As many as the threads that mostly read replies at once.
constexpr size_t kMostKeptTables = 4;

struct Kept {
    std::mutex mutex;
    std::vector<std::unique_ptr<Names>> idle;
};

Kept& kept()
{
    static auto* const kept = new Kept; // outlives readers on other threads at exit
    return *kept;
}

} // namespace

std::unique_ptr<Names> take()
{
    Kept& tables = kept();
    const std::scoped_lock lock(tables.mutex);
    if (tables.idle.empty())
        return std::make_unique<Names>();
    std::unique_ptr<Names> names = std::move(tables.idle.back());
    tables.idle.pop_back();
    return names;
}

void giveBack(std::unique_ptr<Names> names)
{
    if (!names || names->size() > kMostKeptNames)
        return;
    // Each text looks for its recent texts anew, as a reader of its own would.
    for (auto& [bytes, name] : *names)
        name.misses = 0;
    Kept& tables = kept();
    const std::scoped_lock lock(tables.mutex);
    if (tables.idle.size() < kMostKeptTables)
        tables.idle.push_back(std::move(names));
}

} // namespace json::keptNames
