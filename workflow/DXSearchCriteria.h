#pragma once

#include "workflow/SearchCondition.h"

/// The conditions of a smart media box or a workflow, as their editor shows them.
struct DXSearchCriteria {
    enum class Relation { All = 1, Any = 2 };

    Relation relation = Relation::All;
    QList<SearchCondition> conditions;

    /// Reads a stored {"SearchCriteria": …}, leaving malformed rows out. Nothing unless it begins with the relation.
    static std::optional<DXSearchCriteria> criteriaWithCriteria(const QVariantMap& root);
    QVariantMap criteriaDictionary() const;

    /// The condition on an asset's record, as of now. With no rows, `All` matches every asset and `Any` none.
    Predicate predicate() const;

    /// The query for a catalog search. With no rows it is empty, which the server reads as no condition.
    QString predicateFormat() const;

    bool operator==(const DXSearchCriteria&) const = default;
};
