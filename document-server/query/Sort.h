#pragma once

#include "document-server/query/FieldPath.h"

namespace docserver {

/// A sort document, which is also how an index names its fields. With no fields, the order is that of insertion.
struct Sort {
    struct Criterion {
        FieldPath path;
        bool descending = false;
    };
    std::vector<Criterion> criteria;

    static Result<Sort> parse(Document specification);

    /// Bytes that are smaller for a document that comes earlier.
    std::string rank(Document document) const;
};

} // namespace docserver
