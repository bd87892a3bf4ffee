/*
 * Builds a changed copy of a document from the dotted paths of $set. Parsing gathers the paths in
 * a tree and refuses those that overlap. Applying it walks the old fields and the tree together:
 * assign rebuilds a container, addAssigned settles one field and calls assign again where paths
 * lead deeper, and extendArray makes the new elements. The ID and the limits are checked on the
 * finished result.
 */
#include "document-server/query/Update.h"

#include "document-server/Errors.h"

#include <charconv>

namespace docserver {
namespace {

/// How many nulls may be put in to reach a position beyond the end of an array.
constexpr qint64 kMostPadding = 100'000;

Result<Builder> assign(Value container, const PathTree& assignments);

/// Adds a field as the assignments leave it. `old` may be missing, and `assignments` null.
Result<> addAssigned(Builder& result, std::string_view name, Value old, const PathTree* assignments)
{
    // No assignment keeps the old value; one that ends here replaces it, whatever its type.
    if (!assignments || assignments->value.exists()) {
        result.add(name, assignments ? assignments->value : old);
        return {};
    }
    if (old.exists() && !old.isContainer())
        return failure(Code::PathNotViable, "Cannot create a field inside a plain value", name);
    const auto inner = assign(old, *assignments);
    RETURN_IF_FAILED(inner);
    result.add(name, {old.exists() ? old.type : Type::Document, inner->document().bytes()});
    return {};
}

Result<> extendArray(Builder& array, const PathTree& assignments)
{
    qint64 last = -1;
    for (const auto& [name, unused] : assignments.children) {
        qint64 position = -1;
        std::from_chars(name.data(), name.data() + name.size(), position);
        // Writing the number back and comparing refuses names such as "01" and "1x", which would
        // otherwise pass as position 1.
        if (position < 0 || std::to_string(position) != name || position > array.count() + kMostPadding)
            return failure(Code::PathNotViable, "Cannot create this field inside an array", name);
        // The names are in text order, with "10" before "2", so the last one need not be the
        // highest.
        last = std::max(last, position);
    }
    // The array already holds its old elements here. With two of them and a value for position 4,
    // positions 2 and 3 become null and 4 takes the value.
    while (array.count() <= last) {
        const std::string name = std::to_string(array.count());
        const PathTree* assignment = assignments.child(name);
        RETURN_IF_FAILED(addAssigned(array, name, assignment ? Value() : Value{Type::Null}, assignment));
    }
    return {};
}

Result<Builder> assign(Value container, const PathTree& assignments)
{
    const Document fields = container.document();
    Builder result;
    for (const Field& field : fields)
        RETURN_IF_FAILED(addAssigned(result, field.name, field.value, assignments.child(field.name)));
    if (container.type == Type::Array) {
        RETURN_IF_FAILED(extendArray(result, assignments));
        return result;
    }
    for (const auto& [name, assignment] : assignments.children) {
        // Fields that the document had were dealt with in the loop above; adding them here would
        // double them.
        if (!fields[name].exists())
            RETURN_IF_FAILED(addAssigned(result, name, {}, &assignment));
    }
    return result;
}

} // namespace

Result<Update> Update::parse(Value specification)
{
    if (specification.type != Type::Document || specification.document().isEmpty())
        return failure(Code::FailedToParse, "An update must be an object with $set");
    Update update;
    for (const Field& op : specification.document()) {
        if (op.name != "$set" || op.value.type != Type::Document)
            return failure(Code::FailedToParse, "Only $set with an object is supported in an update", op.name);
        for (const Field& field : op.value.document()) {
            const auto path = FieldPath::parse(field.name);
            RETURN_IF_FAILED(path);
            // Setting "a" and "a.b" together is refused in either order, since the outcome would
            // depend on which came last.
            if (!update.m_assignments.add(*path, field.value))
                return failure(Code::ConflictingUpdateOperators, "The update sets this path twice", field.name);
        }
    }
    return update;
}

Result<Builder> Update::applyTo(Document document) const
{
    auto changed = assign(document.asValue(), m_assignments);
    RETURN_IF_FAILED(changed);
    // Order keys are compared, so setting _id to the value that it already has passes.
    if (orderKey(changed->document()[kIdField]) != orderKey(document[kIdField]))
        return failure(Code::ImmutableField, "The field _id cannot be changed");
    // Dotted paths can add levels of nesting as well as bytes, so the whole result is validated
    // once built.
    if (changed->size() > kMaxDocumentSize || !Document::validated(changed->document().bytes()))
        return failure(Code::ObjectTooLarge, "The document would be too large or too deeply nested");
    return changed;
}

} // namespace docserver
