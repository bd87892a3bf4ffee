#pragma once

#include "document-server/query/Filter.h"
#include "document-server/storage/Collection.h"

#include <limits>
#include <unordered_map>

namespace docserver {

inline constexpr size_t kUnlimited = std::numeric_limits<size_t>::max();

/// Documents by their rows, as one snapshot read them.
using Bodies = std::unordered_map<RowId, std::string>;

/// Where no more match than this, and their documents are no larger together than that, the documents that a search
/// read to test are kept for its sort and its first batch, which then read none again.
inline constexpr size_t kMostKeptBodies = 200;
inline constexpr size_t kMostKeptBytes = 2 * 1024 * 1024;

/// The rows that match, and the documents of every one of them where the search read them all and they are few.
struct Matches {
    Rows rows;
    Bodies bodies;
};

/// The rows that match, ascending; only the first `most`. Indexes answer what they can, and only the documents
/// that they leave are read. Given `bodies`, it holds the documents of all the rows where the search read them all
/// and they are few and small (`kMostKeptBodies`, `kMostKeptBytes`), else none.
Result<Rows> findMatches(const Collection& collection, const Filter& filter, size_t most = kUnlimited,
                         Bodies* bodies = nullptr);

/// The first `most` of these ascending rows in the sort's order. Equal keys follow insertion, backwards in a
/// descending sort, so pages never overlap. Documents among `bodies` are not read again.
Result<Rows> sortRows(const Collection& collection, const Rows& rows, const Sort& sort, size_t most,
                      const Bodies* bodies = nullptr);

/// The first `most` matches in the sort's order, found by walking the index of its field and reading documents in that
/// order: for a filter that many documents match, far less than finding them all. Nothing where the sort has no such
/// index, the filter narrows through an index of IDs or texts, or the walk reads too far without finding enough.
Result<std::optional<Rows>> walkInOrder(const Collection& collection, const Filter& filter, const Sort& sort,
                                        size_t most);

/// The number of matches, where one index tells it exactly: a filter of one value of one field.
Result<std::optional<size_t>> countByIndex(const Collection& collection, const Filter& filter);

} // namespace docserver
