/*
 * Keeps the rows matched by up to sixteen queries, each found again by its collection's revision
 * and the query's exact bytes. A hit moves to the front and shares its rows; a miss drops the
 * collection's outdated entries, searches, and puts the result in front.
 */
#include "document-server/storage/RecentMatches.h"

namespace docserver {

constexpr size_t kMostEntries = 16;

Result<std::shared_ptr<const Rows>> RecentMatches::find(const Collection& collection, Document query,
                                                        const Filter& filter)
{
    std::unique_lock lock(m_mutex);
    const auto known = std::ranges::find_if(m_entries, [&](const Entry& entry) {
        return entry.revision == collection.revision() && entry.query == query.bytes();
    });
    if (known != m_entries.end()) {
        m_entries.splice(m_entries.begin(), m_entries, known);
        return known->rows;
    }

    m_entries.remove_if([current = collection.revision()](const Entry& entry) {
        return entry.revision.first == current.first && entry.revision.second < current.second;
    });
    // Other threads can look up theirs during the search. Two that miss the same query at once
    // both search, and each adds an entry.
    lock.unlock();
    auto found = findMatches(collection, filter);
    RETURN_IF_FAILED(found);
    const auto rows = std::make_shared<const Rows>(std::move(*found));

    lock.lock();
    m_entries.push_front({collection.revision(), std::string(query.bytes()), rows});
    if (m_entries.size() > kMostEntries)
        m_entries.pop_back();
    return rows;
}

} // namespace docserver
