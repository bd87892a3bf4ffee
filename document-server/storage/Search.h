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

/// The first `most` matches in the sort's order, found by walking the index of its field and reading documents in that
/// order: for a filter that many documents match, far less than finding them all. Nothing where the sort has no such
/// index, the filter narrows through an index of IDs or texts, or the walk reads too far without finding enough.
/// Where the walk reads the documents, it hands `found`, if given, each match's document in that order, valid only
/// during the call, until `found` answers that it wants no more: a page's batch then needs no second read of them. It
/// reads them where other indexes would tell the filter but most documents match it, so that the tests of those
/// indexes cost more than the reads that the page makes anyway. What it handed means nothing if it gives nothing.
Result<std::optional<Rows>> walkInOrder(const Collection& collection, const Filter& filter, const Sort& sort,
                                        size_t most, const Collection::DocumentVisitor& found = {});

/// The number of matches, where one index tells it exactly: a filter of one value of one field.
Result<std::optional<size_t>> countByIndex(const Collection& collection, const Filter& filter);

} // namespace docserver
