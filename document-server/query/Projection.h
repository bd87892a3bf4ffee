#pragma once

#include "document-server/bson/Builder.h"
#include "document-server/query/PathTree.h"

namespace docserver {

/// The fields that a search returns: those named, or all but those named.
class Projection {
public:
    static Result<Projection> parse(Document specification);

    /// Adds what is left of the document to an array.
    void pushOnto(Builder& array, Document document) const;

private:
    Builder project(Value container, const PathTree& paths) const;

    PathTree m_paths;
    bool m_keepsNamed = false;
};

} // namespace docserver
