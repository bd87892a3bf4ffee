#pragma once

#include "platform/predicate/Predicate.h"

#include <QDateTime>

/// Stored, and the order of the editors' menus: the values are fixed.
enum class DateOperation { Recently = 0, On, Before, After, Today, Yesterday, ThisWeek, ThisMonth, ThisYear };
enum class RecentUnit { Hours = 0, Days, Weeks, Months, Years };

/// A stretch of time that a condition asks for. Days are those of the local time zone, and weeks begin on Sunday.
struct DateCondition {
    DateOperation operation = DateOperation::Recently;
    QDateTime dateValue; ///< Any moment of the day that `On`, `Before` and `After` speak of.
    qint64 recentlyValue = 0;
    RecentUnit recentlyOption = RecentUnit::Hours;

    bool needsDate() const;

    /// Compares the field with date numbers in GMT, as of now. Nothing for an unknown operation or a missing date.
    std::optional<Predicate> datePredicateWithFieldName(const QString& fieldName) const;

    bool operator==(const DateCondition&) const = default;
};
