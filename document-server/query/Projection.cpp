/*
 * Reduces a document to the fields that a search asked for. Parsing merges the named paths into
 * one tree and settles whether being named means being kept or being left out. A walk then goes
 * down the document and the tree together, copying or dropping whole values and rebuilding only
 * the containers that a path leads into.
 */
#include "document-server/query/Projection.h"

#include "document-server/Errors.h"

namespace docserver {

Result<Projection> Projection::parse(Document specification)
{
    // "_id" is kept unless refused, and alone may go against the other fields.
    const Value id = specification[kIdField];
    const bool keepsId = !id.exists() || id.isTrue();
    constexpr Value kNamed{Type::Null};

    Projection projection;
    std::optional<bool> keepsNamed;
    for (const Field& field : specification) {
        const auto path = FieldPath::parse(field.name);
        RETURN_IF_FAILED(path);
        if (field.value.type != Type::Bool && !field.value.isNumber())
            return failure(Code::BadValue, "A projection can only include or exclude a field", field.name);
        if (field.name == kIdField)
            continue;
        if (keepsNamed && *keepsNamed != field.value.isTrue())
            return failure(Code::BadValue, "A projection cannot mix inclusion and exclusion");
        keepsNamed = field.value.isTrue();
        projection.m_paths.add(*path, kNamed);
    }
    projection.m_keepsNamed = keepsNamed.value_or(id.isTrue());
    // The ID is named only where that has the wanted effect: {a: 1} names a and _id, {a: 1, _id:
    // 0} names a alone, and {_id: 0} names _id as the one field left out.
    if (keepsId == projection.m_keepsNamed)
        projection.m_paths.add(*FieldPath::parse(kIdField), kNamed);
    return projection;
}

void Projection::pushOnto(Builder& array, Document document) const
{
    if (m_paths.children.empty())
        array.push(document.asValue());
    else
        array.push(project(document.asValue(), m_paths));
}

Builder Projection::project(Value container, const PathTree& paths) const
{
    const bool isArray = container.type == Type::Array;
    Builder result;
    for (const Field& field : container.document()) {
        const auto keep = [&](Value value) { isArray ? result.push(value) : result.add(field.name, value); };
        // Array elements take no step in the tree, so a path applies to each of them: "a.b"
        // included from {a: [{b: 1, c: 2}, 5]} leaves {a: [{b: 1}]}, as 5 is neither named nor a
        // container.
        const PathTree* below = isArray ? &paths : paths.child(field.name);
        const bool isNamed = below && below->value.exists();
        if (below && !isNamed && field.value.isContainer())
            keep({field.value.type, project(field.value, *below).document().bytes()});
        else if (isNamed == m_keepsNamed)
            keep(field.value);
    }
    return result;
}

} // namespace docserver
