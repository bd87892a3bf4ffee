#include "document-server/storage/RecentMatches.h"

namespace docserver {

constexpr size_t kMostEntries = 16;

Result<std::shared_ptr<const Matches>> RecentMatches::find(const Collection& collection, Document query,
                                                           const Filter& filter)
{
    std::unique_lock lock(m_mutex);
    const auto known = std::ranges::find_if(m_entries, [&](const Entry& entry) {
        return entry.revision == collection.revision() && entry.query == query.bytes();
    });
    if (known != m_entries.end()) {
        m_entries.splice(m_entries.begin(), m_entries, known);
        return known->matches;
    }

    m_entries.remove_if([current = collection.revision()](const Entry& entry) {
        return entry.revision.first == current.first && entry.revision.second < current.second;
    });
    lock.unlock();
    Matches matches;
    auto found = findMatches(collection, filter, kUnlimited, &matches.bodies);
    RETURN_IF_FAILED(found);
    matches.rows = std::move(*found);
    const auto kept = std::make_shared<const Matches>(std::move(matches));

    lock.lock();
    m_entries.push_front({collection.revision(), std::string(query.bytes()), kept});
    if (m_entries.size() > kMostEntries)
        m_entries.pop_back();
    return kept;
}

} // namespace docserver
