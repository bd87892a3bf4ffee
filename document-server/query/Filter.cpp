/*
 * Turns a MongoDB query document into a tree of filters and tests documents against it.
 * Filter::parse sends names that begin with "$" to parseGroup and the others to parseCondition,
 * and addTerm joins the results while flattening needless groups. Comparisons become ranges of
 * order keys, so that matching them is a search by key. There are two ways to test: matches
 * follows each filter's path from a whole document, while holdsFor takes one value that $elemMatch
 * has already reached and ignores the paths.
 */
#include "document-server/query/Filter.h"

#include "document-server/Errors.h"

namespace docserver {
namespace {

using Kind = Filter::Kind;
using RangeMaker = KeyRange (*)(const OrderKey&);

Filter within(const FieldPath& path, const std::vector<Value>& operands, RangeMaker makeRange = KeyRange::equalTo)
{
    Filter filter{.kind = Kind::Within, .path = path, .suitsIndex = true};
    for (const Value& operand : operands) {
        filter.ranges.push_back(makeRange(orderKey(operand)));
        // An array is indexed by its elements, so {a: [1, 2]} has the keys of 1 and 2 but not that
        // of the whole array, which matches would also compare. Null is kept from the index as
        // well.
        if (operand.type == Type::Null || operand.type == Type::Array)
            filter.suitsIndex = false;
    }
    // isWithin searches by halves, so the ranges must be in order and apart. Comparing only the
    // lower ends is enough: several operands come only from $in, where each range is a single key.
    // $in [5, 1, 5] leaves the ranges of 1 and 5.
    std::ranges::sort(filter.ranges, {}, &KeyRange::from);
    const auto repeated = std::ranges::unique(filter.ranges, {}, &KeyRange::from);
    filter.ranges.erase(repeated.begin(), repeated.end());
    return filter;
}

Result<Filter> regex(const FieldPath& path, Value expression, std::string_view options = {})
{
    if (expression.type != Type::Text && expression.type != Type::Regex)
        return failure(Code::BadValue, "$regex has to be a string");
    // A value of the regex type is two C strings: the pattern and its options.
    const std::string_view text = expression.type == Type::Text ? expression.text() : expression.bytes.data();
    // Options given separately win over those in the value. The pattern ends at its first zero
    // byte and the options begin right after it: in "ab", zero, "i", zero, they start at 3.
    if (expression.type == Type::Regex && options.empty())
        options = text.data() + text.size() + 1;
    const auto pattern = Pattern::compile(text, options);
    RETURN_IF_FAILED(pattern);
    return Filter{.kind = Kind::Regex, .path = path, .pattern = *pattern};
}

Result<Filter> oneOf(const FieldPath& path, Value list)
{
    if (list.type != Type::Array)
        return failure(Code::BadValue, "$in needs an array");
    Filter alternatives{.kind = Kind::Any};
    std::vector<Value> operands;
    for (const Field& element : list.document()) {
        if (element.value.type != Type::Regex) {
            operands.push_back(element.value);
            continue;
        }
        const auto term = regex(path, element.value);
        RETURN_IF_FAILED(term);
        alternatives.terms.push_back(*term);
    }
    // Without regexes a single filter does, and it can still suit an index. An empty $in also ends
    // here, with no ranges, and so matches nothing.
    if (alternatives.terms.empty())
        return within(path, operands);
    alternatives.terms.push_back(within(path, operands));
    return alternatives;
}

// Declared early because $not and $elemMatch hold operators of their own, which leads back here
// from parseValueTest.
Result<Filter> parseOperators(const FieldPath& path, Document operators);

/// $not, $elemMatch and $type.
Result<Filter> parseValueTest(const FieldPath& path, const Field& op)
{
    if (op.name == "$not") {
        if (op.value.type != Type::Regex && op.value.type != Type::Document)
            return failure(Code::BadValue, "$not needs a regex or a document");
        auto negated = op.value.type == Type::Regex ? regex(path, op.value) : parseOperators(path, op.value.document());
        RETURN_IF_FAILED(negated);
        // Negates the whole test, not the test of each element. For {a: [3, 9]}, $gt 5 holds
        // because of the 9, so $not of it fails.
        return Filter{.kind = Kind::None, .terms = {std::move(*negated)}, .path = path};
    }
    if (op.name == "$elemMatch") {
        if (op.value.type != Type::Document || !op.value.document().first().name.starts_with('$'))
            return failure(Code::BadValue, "$elemMatch needs a document of operators");
        auto element = parseOperators(path, op.value.document());
        RETURN_IF_FAILED(element);
        return Filter{.kind = Kind::Element, .terms = {std::move(*element)}, .path = path};
    }
    // BSON's number for an array is 4, so the name and the number mean the same. Other types are
    // refused rather than silently matching nothing.
    const bool isArrayType = (op.value.type == Type::Text && op.value.text() == "array") ||
                             (op.value.type != Type::Text && op.value.integer() == 4);
    if (!isArrayType)
        return failure(Code::BadValue, "Only $type \"array\" is supported");
    return Filter{.kind = Kind::IsArray, .path = path};
}

Result<Filter> parseOperator(const FieldPath& path, const Field& op, Document siblings)
{
    if (op.name == "$not" || op.name == "$elemMatch" || op.name == "$type")
        return parseValueTest(path, op);
    static const std::map<std::string_view, RangeMaker> kComparisons = {{"$eq", KeyRange::equalTo},
                                                                        {"$lt", KeyRange::below},
                                                                        {"$lte", KeyRange::upTo},
                                                                        {"$gt", KeyRange::above},
                                                                        {"$gte", KeyRange::atLeast}};
    // The operand is compared by its order key, and each operator differs only in the range that
    // it makes around that key.
    if (const auto comparison = kComparisons.find(op.name); comparison != kComparisons.end())
        return within(path, {op.value}, comparison->second);
    // Holds only if neither the value nor an element of it is equal: $ne 2 fails for [1, 2].
    if (op.name == "$ne")
        return Filter{.kind = Kind::Outside, .path = path, .ranges = {KeyRange::equalTo(orderKey(op.value))}};
    if (op.name == "$in")
        return oneOf(path, op.value);
    if (op.name == "$regex")
        return regex(path, op.value, siblings["$options"].text());
    // The $regex beside it has already read these options through siblings, whichever comes first.
    // The empty filter returned here has no terms for addTerm to add. Without a $regex, $options
    // is refused below.
    if (op.name == "$options" && siblings["$regex"].exists())
        return Filter();
    return failure(Code::BadValue, "Unknown operator", op.name);
}

/// Adds a term to a group, or its own terms when it is a group of the same kind or of one.
Result<> addTerm(Filter& group, Result<Filter> term)
{
    RETURN_IF_FAILED(term);
    const bool isGroup = term->kind == Kind::All || term->kind == Kind::Any;
    // An empty group inside one of another kind is kept. In $or [{}, {a: 1}] the {} holds for
    // every document, and dropping it would narrow the result to a = 1.
    if (!isGroup || (term->kind != group.kind && term->terms.size() != 1)) {
        group.terms.push_back(std::move(*term));
        return {};
    }
    // Goes through addTerm again, since the only term of a group may itself be a group that can be
    // flattened into this one.
    for (Filter& inner : term->terms)
        RETURN_IF_FAILED(addTerm(group, std::move(inner)));
    return {};
}

Result<Filter> parseGroup(const Field& field)
{
    if (field.name != "$and" && field.name != "$or" && field.name != "$nor")
        return failure(Code::BadValue, "Unknown top level operator", field.name);
    if (field.value.type != Type::Array || field.value.document().isEmpty())
        return failure(Code::BadValue, "$and, $or and $nor need a nonempty array");
    const bool isNone = field.name == "$nor";
    Filter group{.kind = field.name == "$and" ? Kind::All : Kind::Any};
    for (const Field& element : field.value.document()) {
        if (element.value.type != Type::Document)
            return failure(Code::BadValue, "The entries of $and, $or and $nor have to be objects");
        RETURN_IF_FAILED(addTerm(group, Filter::parse(element.value.document())));
    }
    // $nor is gathered as an $or and then negated as a whole: $nor [{a: 1}, {b: 2}] becomes a None
    // around an Any of two terms, and fails as soon as either holds.
    if (isNone)
        return Filter{.kind = Kind::None, .terms = {std::move(group)}};
    return group;
}

Result<Filter> parseCondition(const Field& field)
{
    const auto path = FieldPath::parse(field.name);
    RETURN_IF_FAILED(path);
    if (field.value.type == Type::Regex)
        return regex(*path, field.value);
    // The first name decides. {a: {$gt: 1}} is read as operators, while {a: {b: 1}} compares a
    // with the whole document {b: 1}.
    if (field.value.type != Type::Document || !field.value.document().first().name.starts_with('$'))
        return within(*path, {field.value});
    return parseOperators(*path, field.value.document());
}

Result<Filter> parseOperators(const FieldPath& path, Document operators)
{
    Filter all;
    for (const Field& op : operators)
        RETURN_IF_FAILED(addTerm(all, parseOperator(path, op, operators)));
    return all;
}

bool isWithin(const std::vector<KeyRange>& ranges, Value value)
{
    thread_local OrderKey key; // Kept, so that a scan allocates nothing.
    key.clear();
    appendOrderKey(key, value);
    // Finds the first range that ends after the key; it alone can hold the key, as the ranges are
    // in order and apart. The lower end belongs to a range and the upper end does not. With the
    // ranges of 1 and 5, the key of 3 finds that of 5, which begins too late.
    const auto range = std::ranges::upper_bound(ranges, key, {}, &KeyRange::to);
    return range != ranges.end() && range->from <= key;
}

/// Whether `test` holds for a value at the path, or for an element of an array there.
template <typename Test>
bool anyValueOrElement(const FieldPath& path, Document document, const Test& test)
{
    // The array itself is tested after its elements, so {a: [1, 2]} as a query finds both a = [1,
    // 2] and a = [[1, 2], 3]. Elements that are arrays are not opened further.
    return path.anyValue(document, [&](Value value) {
        if (value.type == Type::Array) {
            for (const Field& element : value.document()) {
                if (test(element.value))
                    return true;
            }
        }
        return test(value);
    });
}

bool hasElement(Value value, const Filter& test)
{
    if (value.type != Type::Array)
        return false;
    for (const Field& element : value.document()) {
        if (test.holdsFor(element.value))
            return true;
    }
    return false;
}

} // namespace

// The fields of a query all have to hold. An empty query gives no terms, and so matches every
// document.
Result<Filter> Filter::parse(Document query)
{
    Filter all;
    for (const Field& field : query)
        RETURN_IF_FAILED(addTerm(all, field.name.starts_with('$') ? parseGroup(field) : parseCondition(field)));
    return all;
}

bool Filter::matches(Document document) const
{
    const auto termHolds = [&](const Filter& term) { return term.matches(document); };
    const auto inRanges = [&](Value value) { return isWithin(ranges, value); };
    switch (kind) {
    case Kind::All:
        return std::ranges::all_of(terms, termHolds);
    case Kind::Any:
        return std::ranges::any_of(terms, termHolds);
    case Kind::Within:
        // Each term looks for its own element. {$gt: 5, $lt: 3} matches the array [1, 9], the 9
        // meeting the first and the 1 the second; $elemMatch needs one element that meets both,
        // and finds none.
        return anyValueOrElement(path, document, inRanges);
    case Kind::Outside:
        return !anyValueOrElement(path, document, inRanges);
    case Kind::None:
        return std::ranges::none_of(terms, termHolds);
    case Kind::Element:
        // The path is followed here once, and hasElement then hands each element to holdsFor. A
        // value that is not an array never matches.
        return path.anyValue(document, [&](Value value) { return hasElement(value, terms.front()); });
    case Kind::IsArray:
        return path.anyValue(document, [](Value value) { return value.type == Type::Array; });
    case Kind::Regex:
        break;
    }
    return anyValueOrElement(path, document,
                             [&](Value value) { return value.type == Type::Text && pattern.isFoundIn(value.text()); });
}

bool Filter::holdsFor(Value value) const
{
    // Passes the same value to every term, which is what ties the operators of an $elemMatch to
    // one element.
    const auto termHolds = [&](const Filter& term) { return term.holdsFor(value); };
    switch (kind) {
    case Kind::All:
        return std::ranges::all_of(terms, termHolds);
    case Kind::Any:
        return std::ranges::any_of(terms, termHolds);
    case Kind::None:
        return std::ranges::none_of(terms, termHolds);
    case Kind::Within:
        // Tests the value as it is, without looking into an array: $elemMatch {$eq: 1} holds for
        // [1] but not for [[1]].
        return isWithin(ranges, value);
    case Kind::Outside:
        return !isWithin(ranges, value);
    case Kind::Regex:
        return value.type == Type::Text && pattern.isFoundIn(value.text());
    case Kind::Element:
        return hasElement(value, terms.front());
    case Kind::IsArray:
        return value.type == Type::Array;
    }
    return false;
}

} // namespace docserver
