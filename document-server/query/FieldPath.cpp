/*
 * Splits dotted paths into steps, and collects from a document the sorted, distinct keys of the
 * values that a path leads to. A parsed path has at least one step, which anyValue relies on.
 */
#include "document-server/query/FieldPath.h"

#include "document-server/Errors.h"

namespace docserver {

Result<FieldPath> FieldPath::parse(std::string_view text)
{
    FieldPath path;
    path.m_text = text;
    // Running up to and including the size catches a trailing dot: "a." gives "a", then an empty
    // step at 2, which fails. Empty text fails likewise.
    for (size_t start = 0; start <= text.size();) {
        const std::string_view step = text.substr(start, text.find('.', start) - start);
        if (step.empty() || step.starts_with('$') || path.m_steps.size() == kMaxNesting)
            return failure(Code::BadValue, "Not a valid field path", text);
        path.m_steps.emplace_back(step);
        start += step.size() + 1;
    }
    return path;
}

std::vector<OrderKey> FieldPath::keysOf(Document document) const
{
    std::vector<OrderKey> keys;
    anyValue(document, [&](Value value) {
        if (value.type != Type::Array) {
            keys.push_back(orderKey(value));
        } else if (value.document().isEmpty()) {
            keys.push_back(emptyArraySortKey());
        } else {
            for (const Field& element : value.document())
                keys.push_back(orderKey(element.value));
        }
        // Never satisfied, so that anyValue goes on to every value.
        return false;
    });
    // A path can lead to no value at all, as "a.b" does in {a: [1]}; the document then gets the
    // key of a missing value.
    if (keys.empty())
        keys.push_back(orderKey({}));
    std::ranges::sort(keys);
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    return keys;
}

} // namespace docserver
