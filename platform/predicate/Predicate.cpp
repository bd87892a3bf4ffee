/*
 * Builds condition trees node by node: a fresh predicate gets its kind and then the part that kind
 * needs, a comparison or terms, while the rest keeps its defaults. Lists of terms are reduced
 * first, so an And or Or from allOf() or anyOf() holds at least two.
 */
#include "platform/predicate/Predicate.h"

Predicate Predicate::constant(bool truth)
{
    Predicate predicate;
    predicate.m_kind = truth ? Kind::True : Kind::False;
    return predicate;
}

Predicate Predicate::compare(QString key, Operator op, QVariant constant, int options, Modifier modifier)
{
    Predicate predicate;
    predicate.m_kind = Kind::Comparison;
    predicate.m_comparison = {std::move(key), op, std::move(constant), options, modifier};
    return predicate;
}

Predicate Predicate::negation(Predicate term)
{
    Predicate predicate;
    predicate.m_kind = Kind::Not;
    predicate.m_terms.push_back(std::move(term));
    return predicate;
}

Predicate Predicate::allOf(std::vector<Predicate> terms)
{
    return terms.empty() ? constant(true) : group(Kind::And, std::move(terms));
}

Predicate Predicate::anyOf(std::vector<Predicate> terms)
{
    return terms.empty() ? constant(false) : group(Kind::Or, std::move(terms));
}

Predicate Predicate::group(Kind kind, std::vector<Predicate> terms)
{
    // The callers answer an empty list beforehand; here it would become a group without terms.
    if (terms.size() == 1)
        return std::move(terms.front());
    Predicate predicate;
    predicate.m_kind = kind;
    predicate.m_terms = std::move(terms);
    return predicate;
}
