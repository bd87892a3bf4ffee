#pragma once

#include "document-server/storage/Search.h"

#include <list>
#include <mutex>

namespace docserver {

/// The matches of the last few queries, each good until its collection changes. Clients count and then fetch a page,
/// and then another, all with one query: only the first of those searches. Any thread.
class RecentMatches {
public:
    /// `filter` is the parsed `query`.
    Result<std::shared_ptr<const Rows>> find(const Collection& collection, Document query, const Filter& filter);

private:
    struct Entry {
        std::pair<qint64, qint64> revision;
        std::string query;
        std::shared_ptr<const Rows> rows;
    };

    std::mutex m_mutex;
    std::list<Entry> m_entries; ///< The one used last comes first.
};

} // namespace docserver
