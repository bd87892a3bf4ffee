#pragma once

#include "document-server/bson/OrderKey.h"
#include "platform/Result.h"

#include <vector>

namespace docserver {

/// A dotted path such as "mediainfo.duration". A step into an array names a position, or a field of its documents.
class FieldPath {
public:
    /// Fails for an empty step, one that begins with "$", and absurdly many.
    static Result<FieldPath> parse(std::string_view text);

    const std::string& text() const { return m_text; }
    const std::vector<std::string>& steps() const { return m_steps; }

    /// Whether `test` holds for any value that the path leads to. An array at its end is passed whole, and a dead end
    /// in a document as a missing value.
    template <typename Test>
    bool anyValue(Document document, const Test& test) const
    {
        return descend(document[m_steps.front()], 1, test);
    }

    /// The keys that the document is indexed and sorted by, an array giving those of its elements. They are ordered,
    /// different, and never none.
    std::vector<OrderKey> keysOf(Document document) const;

private:
    template <typename Test>
    bool descend(Value value, size_t step, const Test& test) const
    {
        if (step == m_steps.size())
            return test(value);
        if (value.type != Type::Array)
            return descend(value.document()[m_steps[step]], step + 1, test);
        for (const Field& element : value.document()) {
            if (element.name == m_steps[step] && descend(element.value, step + 1, test))
                return true;
            if (element.value.type == Type::Document && descend(element.value, step, test))
                return true;
        }
        return false;
    }

    std::string m_text;
    std::vector<std::string> m_steps;
};

} // namespace docserver
