/*
 * Converts between the stored dictionary of search rows and DXSearchCriteria, and joins the rows
 * into one predicate. The first stored slice holds the relation and the later ones a condition
 * each, so reading and writing both treat it apart.
 */
#include "workflow/DXSearchCriteria.h"

#include "platform/Log.h"
#include "workflow/SchemaKeys.h"

namespace {

const QString kRootKey = QStringLiteral("SearchCriteria");
const QString kSlicesKey = QStringLiteral("CriteriaSlices");
// In {type, "is", "any"} the relation word is at index 2.
constexpr int kRelationPosition = 2;

} // namespace

std::optional<DXSearchCriteria> DXSearchCriteria::criteriaWithCriteria(const QVariantMap& root)
{
    const QVariantList slices = root.value(kRootKey).toMap().value(kSlicesKey).toList();
    const QVariantMap first = slices.value(0).toMap();
    // A missing slice or a list that is too short gives an invalid value here, which the next
    // check refuses.
    const QVariant relationWord = displayValuesOfSlice(first).value(kRelationPosition);
    if (keyOfSlice(first) != kDXSearchFieldRelation || !relationWord.isValid()) {
        logLine("Not supported predicate type.");
        return std::nullopt;
    }

    // Any word other than "any" is read as All.
    DXSearchCriteria criteria{relationWord.toString() == u"any" ? Relation::Any : Relation::All};
    for (const QVariant& slice : slices.mid(1)) {
        if (const auto condition = SearchCondition::fromSlice(slice.toMap()))
            criteria.conditions.append(*condition);
    }
    return criteria;
}

QVariantMap DXSearchCriteria::criteriaDictionary() const
{
    QVariantList slices{makeCriteriaSlice(kDXSearchFieldRelation,
                                          {kDXSearchTypeRelation, "is", relation == Relation::Any ? "any" : "all"})};
    for (const SearchCondition& condition : conditions)
        slices.append(condition.toSlice());
    return {{kRootKey, QVariantMap{{kSlicesKey, slices}}}};
}

Predicate DXSearchCriteria::predicate() const
{
    std::vector<Predicate> terms;
    for (const SearchCondition& condition : conditions) {
        // A condition without a predicate is left out instead of counting as false.
        if (auto term = condition.predicate())
            terms.push_back(std::move(*term));
    }
    return relation == Relation::Any ? Predicate::anyOf(std::move(terms)) : Predicate::allOf(std::move(terms));
}

QString DXSearchCriteria::predicateFormat() const
{
    const Predicate whole = predicate();
    // Testing the combined predicate also covers rows that yielded no terms.
    const bool isConstant = whole.kind() == Predicate::Kind::True || whole.kind() == Predicate::Kind::False;
    return isConstant ? QString() : whole.predicateFormat();
}
