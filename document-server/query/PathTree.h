#pragma once

#include "document-server/query/FieldPath.h"

#include <map>

namespace docserver {

/// Dotted paths with a value each, merged where they begin alike, so that one pass over a document serves them all.
struct PathTree {
    std::map<std::string, PathTree, std::less<>> children;
    Value value; ///< Exists where a path ends.

    /// False when the path equals, contains or lies within one added before. The shorter one then holds.
    bool add(const FieldPath& path, Value leaf)
    {
        PathTree* node = this;
        for (const std::string& step : path.steps()) {
            node = &node->children[step];
            if (node->value.exists())
                return false;
        }
        const bool wasFree = node->children.empty();
        *node = {.value = leaf};
        return wasFree;
    }

    const PathTree* child(std::string_view name) const
    {
        const auto found = children.find(name);
        return found == children.end() ? nullptr : &found->second;
    }
};

} // namespace docserver
