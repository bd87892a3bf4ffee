/*
 * Turns a tree of predicates into a MongoDB query document, and makes and looks up object IDs.
 * `translate` goes down the tree, and a group calls it again for each of its terms. A comparison
 * is checked first and then goes one of three ways: to `heldBy`, to a plain equality, or to the
 * operators that `operand` builds, which are then wrapped to suit the modifier. The first
 * condition that can't be expressed ends the whole translation with an error, so that no filter is
 * given for a part of a predicate. Nothing is kept between calls.
 */
#include "platform/mongo/Query.h"

#include "platform/Values.h"
#include "platform/mongo/Bson.h"
#include "platform/predicate/Predicate.h"
#include "platform/predicate/TextMatching.h"

namespace mongo {
namespace {

using Operator = Predicate::Operator;
using Modifier = Predicate::Modifier;
using Comparison = Predicate::Comparison;
using predicates::Anchoring;

Filter condition(const QString& key, const QString& op, const QVariant& operand)
{
    return {{key, QVariantMap{{op, operand}}}};
}

Error untranslatable(const Comparison& comparison, const QString& reason)
{
    return {Predicate::kErrorDomain, Predicate::Untranslatable,
            QString("The condition on \"%1\" can't be searched for: %2").arg(comparison.key, reason)};
}

/// Whether "[c]" and "[d]" change what the comparison means: they only touch texts.
bool comparesTexts(const Comparison& comparison)
{
    // Without options even a text counts as a plain value, which is what lets `isLookup` and
    // `operand` compare it by equality.
    if (comparison.options == 0)
        return false;
    if (!values::isList(comparison.constant))
        return values::isText(comparison.constant);
    // One text is enough in a mixed list; `inOperand` then decides again for each element.
    return std::ranges::any_of(comparison.constant.toList(), values::isText);
}

/// The comparison asks for one exact value.
bool isLookup(const Comparison& comparison)
{
    // ALL and NONE speak of every element of a list, which a plain equality can't say.
    if (comparison.modifier == Modifier::All || comparison.modifier == Modifier::None || comparesTexts(comparison))
        return false;
    // A text gets here only without options, so a pattern with nothing special in it matches just
    // the one text that it spells.
    return comparison.op == Operator::Equal ||
           (comparison.op == Operator::Matches && values::isText(comparison.constant) &&
            predicates::isLiteralPattern(comparison.constant.toString()));
}

bool isScalar(const QVariant& constant)
{
    return values::isText(constant) || values::isNumber(constant) || values::isBool(constant) ||
           values::isNull(constant);
}

Result<> check(const Comparison& comparison)
{
    // A step that starts with "$" would be read as an operator, and a null character would end the
    // key early in BSON. Empty steps come from keys such as "" or "a..b".
    const auto isBadStep = [](const QString& step) {
        return step.isEmpty() || step.startsWith('$') || step.contains(QChar::Null);
    };
    if (std::ranges::any_of(comparison.key.split('.'), isBadStep))
        return untranslatable(comparison, "that is not the name of a field");
    const QVariant& constant = comparison.constant;
    const bool wantsList = comparison.op == Operator::In || comparison.op == Operator::Between;
    // An empty list fits, as no element of it is wrong: IN then becomes an empty `$in`, which
    // matches nothing.
    const bool fits =
        wantsList ? values::isList(constant) && std::ranges::all_of(constant.toList(), isScalar) : isScalar(constant);
    if (!fits)
        return untranslatable(comparison, wantsList ? "its value is not a list of texts, numbers or booleans"
                                                    : "its value is not a text, a number or a boolean");
    // Looks at the constant itself, so a nil among the elements of a list is not refused here.
    if (values::isNull(constant) && comparison.op != Operator::Equal && comparison.op != Operator::NotEqual)
        return untranslatable(comparison, "nil can only be compared as equal or not");
    return {};
}

QVariantMap regexOperand(const QString& pattern, int options)
{
    // Only case has an option here; a disregard for diacritics has to be in the pattern already.
    // `negatedOperand` relies on "$options" being absent when case matters.
    QVariantMap operand{{"$regex", pattern}};
    if (options & Predicate::CaseInsensitive)
        operand["$options"] = "i";
    return operand;
}

/// The same expression as a value, where an operator takes one in place of a document.
QRegularExpression regexValue(const QString& pattern, int options)
{
    return QRegularExpression(pattern, options & Predicate::CaseInsensitive ? QRegularExpression::CaseInsensitiveOption
                                                                            : QRegularExpression::NoPatternOption);
}

Result<QVariantMap> orderingOperand(const Comparison& comparison, const QString& op, const QVariant& constant)
{
    // The server's range operators compare within one BSON type, so a constant of another type
    // would quietly match no object ID.
    if (comparison.key == kIdKey && !isStoredAsObjectId(constant))
        return untranslatable(comparison, "an ID can only be compared with an ID");
    if (comparesTexts(comparison))
        return untranslatable(comparison, "texts without regard to case or diacritics can't be put in order");
    return QVariantMap{{op, constant}};
}

/// A text that is searched for, or a whole text compared without regard to case or diacritics.
Result<QVariantMap> searchOperand(const Comparison& comparison, Anchoring anchoring)
{
    // A regular expression matches texts only, and an object ID is not one in the database: the
    // search would find nothing instead of failing.
    if (comparison.key == kIdKey)
        return untranslatable(comparison, "an ID can only be looked for as a whole");
    if (!values::isText(comparison.constant))
        return untranslatable(comparison, "its value is not a text");
    const QString text = comparison.constant.toString();
    // Handed to the functions that build the patterns, as `regexOperand` carries only case over.
    const bool withoutMarks = comparison.options & Predicate::DiacriticInsensitive;
    switch (comparison.op) {
    case Operator::Matches: {
        if (withoutMarks)
            return untranslatable(comparison, "a regular expression can't be matched without regard to diacritics");
        // `anchoring` has no say here or for LIKE: their patterns are built without it.
        const auto pattern = predicates::wholeValuePattern(text);
        if (!pattern)
            return untranslatable(comparison, "its value is not a regular expression");
        return regexOperand(*pattern, comparison.options);
    }
    case Operator::Like:
        return regexOperand(predicates::likePattern(text, withoutMarks), comparison.options);
    case Operator::Equal:
    case Operator::NotEqual:
        return regexOperand(predicates::textPattern(text, anchoring, withoutMarks), comparison.options);
    default:
        // For BEGINSWITH, ENDSWITH and CONTAINS, the text goes through `searchedText` first, while
        // an equality takes it as it stands.
        return regexOperand(predicates::textPattern(predicates::searchedText(text), anchoring, withoutMarks),
                            comparison.options);
    }
}

/// A value that is equal to an element of the list.
QVariantMap inOperand(const Comparison& comparison)
{
    QVariantList wanted;
    for (const QVariant& element : comparison.constant.toList()) {
        // Chosen for each element: with "[c]", a list of "Raw" and 5 becomes a caseless expression
        // for "Raw" beside the plain 5.
        if (values::isText(element) && comparison.options != 0) {
            const bool withoutMarks = comparison.options & Predicate::DiacriticInsensitive;
            wanted << regexValue(predicates::textPattern(element.toString(), Anchoring::Whole, withoutMarks),
                                 comparison.options);
        } else {
            wanted << element;
        }
    }
    return {{"$in", wanted}};
}

/// What one value has to be to pass the comparison, as the operators of a condition on a field. For !=, each value
/// has to differ.
Result<QVariantMap> operand(const Comparison& comparison)
{
    const QVariant& constant = comparison.constant;
    const bool texts = comparesTexts(comparison);
    switch (comparison.op) {
    case Operator::Equal:
        // The `$eq` form is reached only for ALL and NONE, as `isLookup` takes every other
        // equality without text options. They need an operator that can stand in `$elemMatch` or
        // be negated.
        return texts ? searchOperand(comparison, Anchoring::Whole) : QVariantMap{{"$eq", constant}};
    case Operator::NotEqual: {
        if (!texts)
            return QVariantMap{{"$ne", constant}};
        // Built as for an equality, of which only the pattern is used: the case option is taken
        // from the comparison again. `negatedOperand` knows this form by the type of the value
        // under `$not`.
        const auto equal = searchOperand(comparison, Anchoring::Whole);
        RETURN_IF_FAILED(equal);
        return QVariantMap{{"$not", regexValue(equal->value("$regex").toString(), comparison.options)}};
    }
    case Operator::Less:
        return orderingOperand(comparison, "$lt", constant);
    case Operator::LessOrEqual:
        return orderingOperand(comparison, "$lte", constant);
    case Operator::Greater:
        return orderingOperand(comparison, "$gt", constant);
    case Operator::GreaterOrEqual:
        return orderingOperand(comparison, "$gte", constant);
    case Operator::Between: {
        // Both bounds are put through `orderingOperand` only for its checks; the two operators
        // then go into one map, so that 10 and 20 give `$gte` 10 with `$lte` 20.
        const QVariantList bounds = constant.toList();
        const auto least = orderingOperand(comparison, "$gte", bounds.value(0));
        const auto most = orderingOperand(comparison, "$lte", bounds.value(1));
        RETURN_IF_FAILED(least);
        RETURN_IF_FAILED(most);
        return QVariantMap{{"$gte", bounds.value(0)}, {"$lte", bounds.value(1)}};
    }
    case Operator::In:
        if (texts && comparison.key == kIdKey)
            return untranslatable(comparison, "an ID can only be looked for as a whole");
        return inOperand(comparison);
    case Operator::BeginsWith:
        return searchOperand(comparison, Anchoring::Start);
    case Operator::EndsWith:
        return searchOperand(comparison, Anchoring::End);
    case Operator::Contains:
    case Operator::Matches:
    case Operator::Like:
        return searchOperand(comparison, Anchoring::Anywhere);
    case Operator::HeldBy:
        break; // not a test of each value: see `heldBy`
    }
    return untranslatable(comparison, "its operator is unknown");
}

/// The operators of a value that fails them.
QVariantMap negatedOperand(const QVariantMap& operand)
{
    // Undoes a negation instead of wrapping it in another: `$ne` 5 becomes `$eq` 5.
    if (operand.contains("$ne"))
        return {{"$eq", operand.value("$ne")}};
    // The `$not` of a text comparison turns back into the expression itself, with its case option
    // read from the pattern options.
    if (const QVariant negated = operand.value("$not"); negated.typeId() == QMetaType::QRegularExpression) {
        const auto expression = negated.toRegularExpression();
        const bool caseless = expression.patternOptions() & QRegularExpression::CaseInsensitiveOption;
        return regexOperand(expression.pattern(), caseless ? Predicate::CaseInsensitive : 0);
    }
    if (operand.contains("$regex"))
        return {{"$not", regexValue(operand.value("$regex").toString(),
                                    operand.contains("$options") ? Predicate::CaseInsensitive : 0)}};
    // Negates all operators together: `$gte` 10 with `$lte` 20 then passes 5 and 25, but not 15.
    return {{"$not", operand}};
}

Filter noneOf(const QVariantList& filters)
{
    // A document passes when every one of the filters fails, which it also does where a filter
    // needs a field that the document lacks.
    return {{"$nor", filters}};
}

/// "constant IN key": a list with an element equal to the constant, or a text that holds it.
Result<Filter> heldBy(const Comparison& comparison)
{
    const QString& key = comparison.key;
    if (key == kIdKey)
        return untranslatable(comparison, "an ID can only be looked for as a whole");
    const QVariant& constant = comparison.constant;
    const bool withoutMarks = comparison.options & Predicate::DiacriticInsensitive;
    const QVariantMap element =
        comparesTexts(comparison)
            ? regexOperand(predicates::textPattern(constant.toString(), Anchoring::Whole, withoutMarks),
                           comparison.options)
            : QVariantMap{{"$eq", constant}};
    // `$elemMatch` matches lists only, so a field that is itself the number 5 doesn't hold 5.
    const Filter inList = condition(key, "$elemMatch", element);
    if (!values::isText(constant))
        return inList;
    const QVariantMap part = regexOperand(
        predicates::textPattern(constant.toString(), Anchoring::Anywhere, withoutMarks), comparison.options);
    // Lists are shut out because an expression on a field is also tried on each element of a list.
    // For "raw", the text "rawhide" passes here, but the list ["rawhide"] must not, as none of its
    // elements equals "raw".
    const Filter inText{
        {"$and", QVariantList{condition(key, "$not", QVariantMap{{"$type", "array"}}), Filter{{key, part}}}}};
    return Filter{{"$or", QVariantList{inList, inText}}};
}

Result<Filter> translateComparison(const Comparison& comparison)
{
    // Has to come first: the two returns below use the key and the constant without a check of
    // their own for bad names or nested values.
    RETURN_IF_FAILED(check(comparison));
    if (comparison.op == Operator::HeldBy)
        return heldBy(comparison);
    if (isLookup(comparison))
        return Filter{{comparison.key, comparison.constant}};
    const auto wanted = operand(comparison);
    RETURN_IF_FAILED(wanted);
    const QString& key = comparison.key;
    // For ALL > 5, the list [6, 9] passes and [6, 3] fails by its 3. An empty list passes, as
    // nothing in it fails, and a plain 7 is refused by the `$type` condition.
    if (comparison.modifier == Modifier::All) {
        // A list, and none of its elements fails.
        return Filter{{"$and", QVariantList{condition(key, "$type", "array"),
                                            noneOf({condition(key, "$elemMatch", negatedOperand(*wanted))})}}};
    }
    // Some value passes; != asks for an element of a list that differs, unless it is said of the field as a whole.
    const bool byElement = comparison.op == Operator::NotEqual && comparison.modifier != Modifier::Direct;
    // With != 5, the list [5, 6] passes by its 6 under `$elemMatch`. Said directly of the field,
    // `$ne` refuses the same list, because one element is equal.
    const Filter some = byElement ? condition(key, "$elemMatch", *wanted) : Filter{{key, *wanted}};
    return comparison.modifier == Modifier::None ? noneOf({some}) : some;
}

/// The exact values that an OR group asks of one key, often thousands of IDs, become one set lookup.
Result<Filter> translateGroup(const Predicate& group)
{
    const bool isOr = group.kind() == Predicate::Kind::Or;
    QVariantList filters;
    // Only for OR: in an AND, two values asked of one key must both hold, which `$in` would loosen
    // to either.
    std::map<QString, QVariantList> lookups;
    for (const Predicate& term : group.terms()) {
        // Translated even where the filter is then dropped for a lookup, as this is what checks
        // the term.
        const auto filter = translate(term);
        RETURN_IF_FAILED(filter);
        if (isOr && term.kind() == Predicate::Kind::Comparison && isLookup(term.comparison()))
            lookups[term.comparison().key] << term.comparison().constant;
        else
            filters << *filter;
    }
    // `_id` == a, `size` > 5 and `_id` == b become an `$or` of the `size` condition and one `$in`
    // of a and b.
    for (const auto& [key, wanted] : lookups)
        filters << condition(key, "$in", wanted);
    // A single filter needs no group around it: an OR of nothing but IDs ends as one bare `$in`.
    return filters.size() == 1 ? filters.front().toMap() : Filter{{isOr ? "$or" : "$and", filters}};
}

} // namespace

QString newObjectId()
{
    bson_oid_t id;
    // Without a context of its own, libbson uses its default one, which threads may share.
    bson_oid_init(&id, nullptr);
    return toText(id);
}

bool isObjectId(QStringView text)
{
    // The limit of 128 comes before `isxdigit`, which is undefined for values beyond a byte;
    // digits of other scripts are refused by it too.
    return text.size() == kObjectIdLength && std::ranges::all_of(text, [](QChar digit) {
               return digit.unicode() < 128 && std::isxdigit(digit.unicode());
           });
}

Filter byId(const QString& id)
{
    // Only lower-case digits stand for an object ID in a filter, so upper-case ones would be
    // looked for as a text. Any other ID keeps its case.
    return {{kIdKey, isObjectId(id) ? id.toLower() : id}};
}

Filter byIds(const QStringList& ids)
{
    QVariantList wanted;
    for (const QString& id : ids)
        wanted << (isObjectId(id) ? id.toLower() : id);
    // No IDs give an empty `$in`, which matches nothing; `translate` uses this for a predicate
    // that is always false.
    return condition(kIdKey, "$in", wanted);
}

Result<Filter> translate(const Predicate& predicate)
{
    switch (predicate.kind()) {
    case Predicate::Kind::True:
        return Filter();
    case Predicate::Kind::False:
        return byIds({});
    case Predicate::Kind::Comparison:
        return translateComparison(predicate.comparison());
    case Predicate::Kind::Not: {
        // Reads the first term alone, so a NOT must have one. The negation of a true predicate is
        // a `$nor` of the empty filter, which matches nothing.
        const auto negated = translate(predicate.terms().front());
        RETURN_IF_FAILED(negated);
        return noneOf({*negated});
    }
    default:
        return translateGroup(predicate);
    }
}

} // namespace mongo
