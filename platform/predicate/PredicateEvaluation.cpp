// Predicates tested against documents in memory, by the database's rules.

#include "platform/Values.h"
#include "platform/predicate/Predicate.h"
#include "platform/predicate/TextMatching.h"

#include <compare>
#include <span>

namespace {

using Operator = Predicate::Operator;
using ValueTest = std::function<bool(const QVariant&)>;

/// A long double holds every 64-bit integer exactly, which date numbers need.
long double exactNumber(const QVariant& number)
{
    return values::isInteger(number) ? static_cast<long double>(number.toLongLong()) : number.toDouble();
}

std::partial_ordering order(const QVariant& value, const QVariant& constant)
{
    if (values::isBool(value) && values::isBool(constant))
        return value.toBool() <=> constant.toBool();
    if (values::isNumber(value) && values::isNumber(constant))
        return exactNumber(value) <=> exactNumber(constant);
    if (values::isText(value) && values::isText(constant)) // By code point, which UTF-16 order is not.
        return value.toString().toStdString() <=> constant.toString().toStdString();
    return std::partial_ordering::unordered;
}

bool matchesWhole(const QString& text, const QString& pattern)
{
    if (predicates::isLiteralPattern(pattern))
        return text == pattern;
    const auto whole = predicates::wholeValuePattern(pattern);
    return whole && QRegularExpression(*whole).match(text).hasMatch();
}

bool holds(const QVariant& value, Operator op, const QVariant& constant)
{
    const bool texts = values::isText(value) && values::isText(constant);
    switch (op) {
    case Operator::Equal:
    case Operator::NotEqual: // Negated for the field as a whole, not value by value.
        return std::is_eq(order(value, constant));
    case Operator::Less:
        return std::is_lt(order(value, constant));
    case Operator::LessOrEqual:
        return std::is_lteq(order(value, constant));
    case Operator::Greater:
        return std::is_gt(order(value, constant));
    case Operator::GreaterOrEqual:
        return std::is_gteq(order(value, constant));
    case Operator::Contains:
        return texts && value.toString().contains(predicates::searchedText(constant.toString()));
    case Operator::BeginsWith:
        return texts && value.toString().startsWith(predicates::searchedText(constant.toString()));
    case Operator::EndsWith:
        return texts && value.toString().endsWith(predicates::searchedText(constant.toString()));
    case Operator::Matches:
        return texts && matchesWhole(value.toString(), constant.toString());
    }
    return false;
}

/// Whether any value that the path leads to passes. A step into a list names a position, or a key of its dictionaries.
bool anyValue(const QVariant& value, std::span<const QString> path, const ValueTest& test)
{
    if (path.empty())
        return values::isList(value) ? std::ranges::any_of(value.toList(), test) : test(value);
    if (values::isMap(value))
        return anyValue(value.toMap().value(path.front()), path.subspan(1), test);
    if (!values::isList(value))
        return false;

    const QVariantList elements = value.toList();
    for (qsizetype i = 0; i < elements.size(); ++i) {
        if (path.front() == QString::number(i) && anyValue(elements[i], path.subspan(1), test))
            return true;
        if (values::isMap(elements[i]) && anyValue(elements[i], path, test))
            return true;
    }
    return false;
}

bool satisfies(const QVariantMap& document, const Predicate::Comparison& comparison)
{
    const QStringList path = comparison.key.split('.');
    const bool found = anyValue(document, std::span(path.constData(), path.size()), [&](const QVariant& value) {
        return holds(value, comparison.op, comparison.constant);
    });
    return comparison.op == Operator::NotEqual ? !found : found;
}

} // namespace

bool Predicate::evaluate(const QVariantMap& document) const
{
    const auto accepts = [&](const Predicate& term) { return term.evaluate(document); };
    switch (m_kind) {
    case Kind::True:
        return true;
    case Kind::False:
        return false;
    case Kind::And:
        return std::ranges::all_of(m_terms, accepts);
    case Kind::Or:
        return std::ranges::any_of(m_terms, accepts);
    case Kind::Comparison:
        break;
    }
    return satisfies(document, m_comparison);
}
