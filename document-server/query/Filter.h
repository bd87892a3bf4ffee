#pragma once

#include "document-server/query/FieldPath.h"
#include "document-server/query/Pattern.h"

namespace docserver {

/// A parsed query document, tested directly on stored bytes. The default one matches everything.
struct Filter {
    enum class Kind {
        All,     ///< Every one of `terms` holds.
        Any,     ///< One of `terms` holds.
        Within,  ///< A value at `path` lies in one of `ranges`: equality, $in and the orderings.
        Outside, ///< No value does: $ne.
        Regex,   ///< `pattern` is found in a text at `path`.
        None,    ///< None of `terms` holds: $nor, and $not of the operators in `terms`.
        Element, ///< An array at `path` has an element for which all of `terms` hold: $elemMatch.
        IsArray, ///< A value at `path` is an array: $type "array".
    };

    Kind kind = Kind::All;
    std::vector<Filter> terms; ///< Those of an `All` are never `All` themselves.
    FieldPath path;
    std::vector<KeyRange> ranges; ///< Ordered, and not overlapping.
    Pattern pattern;

    /// Whether an index on `path` gives exactly the matches. It can't tell for null and for whole arrays.
    bool suitsIndex = false;

    /// The result is always an `All`.
    static Result<Filter> parse(Document query);

    bool matches(Document document) const;

    /// Whether a value itself passes the operators of a field, as an element does for `Element`.
    bool holdsFor(Value value) const;
};

} // namespace docserver
