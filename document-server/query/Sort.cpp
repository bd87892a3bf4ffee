/*
 * Reads a sort document into criteria and turns a document into one string of bytes by which to
 * order it. The key of each criterion is appended in turn, so earlier criteria weigh more.
 */
#include "document-server/query/Sort.h"

#include "document-server/Errors.h"

namespace docserver {

Result<Sort> Sort::parse(Document specification)
{
    Sort sort;
    for (const Field& field : specification) {
        const auto path = FieldPath::parse(field.name);
        RETURN_IF_FAILED(path);
        const auto direction = field.value.integer();
        if (direction != 1 && direction != -1)
            return failure(Code::BadValue, "A direction must be 1 or -1", field.name);
        sort.criteria.push_back({*path, direction == -1});
    }
    return sort;
}

std::string Sort::rank(Document document) const
{
    std::string rank;
    for (const Criterion& criterion : criteria) {
        // An array ranks by the element that comes first.
        const std::vector<OrderKey> keys = criterion.path.keysOf(document);
        // Flipping the bits turns the order round: 0x01 becomes 0xFE and 0x02 becomes 0xFD, so the
        // larger byte now comes first. Either branch needs at least one key.
        if (criterion.descending)
            std::ranges::transform(keys.back(), std::back_inserter(rank), std::bit_not<char>());
        else
            rank += keys.front();
    }
    return rank;
}

} // namespace docserver
