#pragma once

#include "document-server/query/FieldPath.h"

#include <QString>

#include <optional>
#include <string>
#include <vector>

namespace docserver {

/// A table of (order key, row): an entry for each element of an array, and null for a missing field. The key of a
/// compound index joins the keys of its fields. A text index is an FTS5 table of the folded texts of its fields
/// instead, a column for each, beside a table of its loose rows; it decides a search for a plain text without regard
/// to case on the other rows, and only narrows any other search.
struct Index {
    enum class Kind { Ordered, Text };

    QString table;
    std::string name;
    std::string specification; ///< The key document that it was asked for with.
    FieldPath path;            ///< The first field of that.
    Kind kind = Kind::Ordered;
    std::vector<FieldPath> paths; ///< The fields whose keys it holds: all of a text index's; older indexes, the first.
    qint64 id = 0;
    /// Known to hold one entry for each document, and so none for two values of one. A change can end that, within
    /// the writer's own list: the lists that reads share are never changed.
    mutable bool isSingleValued = false;
    /// While a text index is built, in steps that writes may come between: the last row that it holds. Searches
    /// leave it alone until it holds them all.
    std::optional<qint64> filledTo;
    /// An ordered index of one field keeps the number of entries of each key that two or more share, with every
    /// change, so that a count of one value reads one row whatever its share. Known to be exact from the start that
    /// counted them, or the build that made the index.
    bool countsKeys = false;

    /// The keys of a document, or a text index's columns of it followed by a key that is empty unless it is loose.
    std::vector<OrderKey> keysOf(Document document) const;
};

} // namespace docserver
