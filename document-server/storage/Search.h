#pragma once

#include "document-server/query/Filter.h"
#include "document-server/storage/Collection.h"

#include <limits>

namespace docserver {

inline constexpr size_t kUnlimited = std::numeric_limits<size_t>::max();

/// The rows that match, ascending; only the first `most`. Indexes answer what they can, and only the documents
/// that they leave are read.
Result<Rows> findMatches(const Collection& collection, const Filter& filter, size_t most = kUnlimited);

/// The first `most` of these ascending rows in the sort's order. Equal keys follow insertion, backwards in a
/// descending sort, so pages never overlap.
Result<Rows> sortRows(const Collection& collection, const Rows& rows, const Sort& sort, size_t most);

} // namespace docserver
