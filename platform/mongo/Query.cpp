#include "platform/mongo/Query.h"

#include "platform/Values.h"
#include "platform/mongo/Bson.h"
#include "platform/predicate/Predicate.h"
#include "platform/predicate/TextMatching.h"

namespace mongo {
namespace {

using Operator = Predicate::Operator;
using Comparison = Predicate::Comparison;

Filter condition(const QString& key, const QString& op, const QVariant& operand)
{
    return {{key, QVariantMap{{op, operand}}}};
}

Error untranslatable(const Comparison& comparison, const QString& reason)
{
    return {Predicate::kErrorDomain, Predicate::Untranslatable,
            QString("The condition on \"%1\" can't be searched for: %2").arg(comparison.key, reason)};
}

/// The comparison asks for one exact value.
bool isLookup(const Comparison& comparison)
{
    return comparison.op == Operator::Equal ||
           (comparison.op == Operator::Matches && values::isText(comparison.constant) &&
            predicates::isLiteralPattern(comparison.constant.toString()));
}

Result<> check(const Comparison& comparison)
{
    const auto isBadStep = [](const QString& step) {
        return step.isEmpty() || step.startsWith('$') || step.contains(QChar::Null);
    };
    if (std::ranges::any_of(comparison.key.split('.'), isBadStep))
        return untranslatable(comparison, "that is not the name of a field");
    const QVariant& constant = comparison.constant;
    if (!values::isText(constant) && !values::isNumber(constant) && !values::isBool(constant))
        return untranslatable(comparison, "its value is not a text, a number or a boolean");
    return {};
}

Result<Filter> translateOrdering(const Comparison& comparison, const QString& op)
{
    if (comparison.key == kIdKey && !isStoredAsObjectId(comparison.constant))
        return untranslatable(comparison, "an ID can only be compared with an ID");
    return condition(comparison.key, op, comparison.constant);
}

/// `before` and `after` anchor the searched text.
Result<Filter> translateSearch(const Comparison& comparison, const QString& before = {}, const QString& after = {})
{
    if (comparison.key == kIdKey)
        return untranslatable(comparison, "an ID can only be looked for as a whole");
    if (!values::isText(comparison.constant))
        return untranslatable(comparison, "its value is not a text");
    const QString text = comparison.constant.toString();
    const std::optional<QString> pattern =
        comparison.op == Operator::Matches
            ? predicates::wholeValuePattern(text)
            : before + predicates::literalPattern(predicates::searchedText(text)) + after;
    if (!pattern)
        return untranslatable(comparison, "its value is not a regular expression");
    return condition(comparison.key, "$regex", *pattern);
}

Result<Filter> translateComparison(const Comparison& comparison)
{
    RETURN_IF_FAILED(check(comparison));
    if (isLookup(comparison))
        return Filter{{comparison.key, comparison.constant}};
    switch (comparison.op) {
    case Operator::NotEqual:
        return condition(comparison.key, "$ne", comparison.constant);
    case Operator::Less:
        return translateOrdering(comparison, "$lt");
    case Operator::LessOrEqual:
        return translateOrdering(comparison, "$lte");
    case Operator::Greater:
        return translateOrdering(comparison, "$gt");
    case Operator::GreaterOrEqual:
        return translateOrdering(comparison, "$gte");
    case Operator::BeginsWith:
        return translateSearch(comparison, "\\A");
    case Operator::EndsWith:
        return translateSearch(comparison, {}, "\\z");
    default:
        return translateSearch(comparison);
    }
}

/// The exact values that an OR group asks of one key, often thousands of IDs, become one set lookup.
Result<Filter> translateGroup(const Predicate& group)
{
    const bool isOr = group.kind() == Predicate::Kind::Or;
    QVariantList filters;
    std::map<QString, QVariantList> lookups;
    for (const Predicate& term : group.terms()) {
        const auto filter = translate(term);
        RETURN_IF_FAILED(filter);
        if (isOr && term.kind() == Predicate::Kind::Comparison && isLookup(term.comparison()))
            lookups[term.comparison().key] << term.comparison().constant;
        else
            filters << *filter;
    }
    for (const auto& [key, wanted] : lookups)
        filters << condition(key, "$in", wanted);
    return filters.size() == 1 ? filters.front().toMap() : Filter{{isOr ? "$or" : "$and", filters}};
}

} // namespace

QString newObjectId()
{
    bson_oid_t id;
    bson_oid_init(&id, nullptr);
    return toText(id);
}

bool isObjectId(QStringView text)
{
    return text.size() == kObjectIdLength && std::ranges::all_of(text, [](QChar digit) {
               return digit.unicode() < 128 && std::isxdigit(digit.unicode());
           });
}

Filter byId(const QString& id)
{
    return {{kIdKey, isObjectId(id) ? id.toLower() : id}};
}

Filter byIds(const QStringList& ids)
{
    QVariantList wanted;
    for (const QString& id : ids)
        wanted << (isObjectId(id) ? id.toLower() : id);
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
    default:
        return translateGroup(predicate);
    }
}

} // namespace mongo
