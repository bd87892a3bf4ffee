#pragma once

#include "document-server/bson/Builder.h"
#include "document-server/query/PathTree.h"

namespace docserver {

/// An update document: $set, with dotted paths. It refers to the bytes that it was parsed from.
class Update {
public:
    static Result<Update> parse(Value specification);

    /// The changed document. Fields keep their places, and new ones follow in the order of their names.
    Result<Builder> applyTo(Document document) const;

private:
    PathTree m_assignments;
};

} // namespace docserver
