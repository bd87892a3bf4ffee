#pragma once

#include "workflow/DateCondition.h"

/// One row of a condition editor.
struct SearchCondition {
    QString key; ///< Of the search schema, whose type for it says which of the members below count.
    Predicate::Operator op = Predicate::Operator::Equal;

    /// A text, a kind's word, a boolean, a rating, a colour label, or a size in bytes.
    QVariant value;
    int fileSizeOption = 0; ///< A size is shown in units of 1024 to this power.
    DateCondition date;

    /// Reads a stored row; nothing, after a log line, for one that is malformed.
    static std::optional<SearchCondition> fromSlice(const QVariantMap& slice);
    QVariantMap toSlice() const;

    /// The condition on an asset's record; nothing for a row that asks nothing, such as the kind "any".
    std::optional<Predicate> predicate() const;

    bool operator==(const SearchCondition&) const = default;
};

/// The word under which a row stores its operator: "begins with".
QString stringFromPredicateOperatorType(Predicate::Operator op);

/// A stored row, and its two halves.
QVariantMap makeCriteriaSlice(const QString& key, const QVariantList& displayValues);
QString keyOfSlice(const QVariantMap& slice);
QVariantList displayValuesOfSlice(const QVariantMap& slice);
