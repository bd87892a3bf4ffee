/*
 * Turns a condition on a date into a range or a one-sided comparison of date numbers. The days are
 * worked out in local time, and each resulting moment passes through compare(), which converts it
 * to a number. Relative operations read the clock when the predicate is built, so a predicate that
 * is kept does not move on with time.
 */
#include "workflow/DateCondition.h"

#include "platform/Clock.h"
#include "platform/DateNumber.h"

namespace {

using enum Predicate::Operator;

constexpr int kDaysPerWeek = 7;

/// Further back than any file's date, and still within the years that a date number can hold.
constexpr qint64 kLongestSpanInHours = 1000 * 8760;

// A month counts as 30 days (720 hours) and a year as 365 (8760), whatever the calendar says.
qint64 hoursIn(RecentUnit unit)
{
    switch (unit) {
    case RecentUnit::Hours:
        return 1;
    case RecentUnit::Days:
        return 24;
    case RecentUnit::Weeks:
        return 168;
    case RecentUnit::Months:
        return 720;
    case RecentUnit::Years:
        return 8760;
    }
    return 0;
}

Predicate compare(const QString& field, Predicate::Operator op, const QDateTime& moment)
{
    return Predicate::compare(field, op, datenumber::fromDate(moment));
}

Predicate between(const QString& field, const QDateTime& from, const QDateTime& to)
{
    return Predicate::allOf({compare(field, GreaterOrEqual, from), compare(field, LessOrEqual, to)});
}

// Both ends are included, hence count - 1: 7 days from the 1st end with the last moment of the
// 7th.
Predicate days(const QString& field, QDate first, qint64 count = 1)
{
    return between(field, first.startOfDay(), first.addDays(count - 1).endOfDay());
}

Predicate recently(const QString& field, qint64 count, RecentUnit unit)
{
    const QDateTime now = Clock::now();
    // The last 0 hours hold nothing, not even this moment.
    if (count <= 0)
        return Predicate::allOf({compare(field, Less, now), compare(field, Greater, now)});
    // The inner limit keeps the product from overflowing, and the outer one cuts the product
    // itself back to 1000 years. 2 weeks give 2 * 168 = 336 hours.
    const std::chrono::hours span(std::min(std::min(count, kLongestSpanInHours) * hoursIn(unit), kLongestSpanInHours));
    return between(field, now.addSecs(-std::chrono::seconds(span).count()), now);
}

} // namespace

bool DateCondition::needsDate() const
{
    return operation == DateOperation::On || operation == DateOperation::Before || operation == DateOperation::After;
}

std::optional<Predicate> DateCondition::datePredicateWithFieldName(const QString& fieldName) const
{
    if (needsDate() && !dateValue.isValid())
        return std::nullopt;
    const QDate day = dateValue.toLocalTime().date();
    const QDate today = Clock::now().toLocalTime().date();
    switch (operation) {
    case DateOperation::Recently:
        return recently(fieldName, recentlyValue, recentlyOption);
    case DateOperation::On:
        return days(fieldName, day);
    case DateOperation::Before:
        // Less than the day's first moment here, and greater than its last for `After`, so the
        // chosen day itself belongs to neither.
        return compare(fieldName, Less, day.startOfDay());
    case DateOperation::After:
        return compare(fieldName, Greater, day.endOfDay());
    case DateOperation::Today:
        return days(fieldName, today);
    case DateOperation::Yesterday:
        return days(fieldName, today.addDays(-1));
    case DateOperation::ThisWeek:
        // dayOfWeek() runs from 1 for Monday to 7 for Sunday, and the remainder turns Sunday into
        // 0. On a Wednesday this goes back 3 days, on a Sunday none.
        return days(fieldName, today.addDays(-(today.dayOfWeek() % kDaysPerWeek)), kDaysPerWeek);
    case DateOperation::ThisMonth:
        return days(fieldName, QDate(today.year(), today.month(), 1), today.daysInMonth());
    case DateOperation::ThisYear:
        return days(fieldName, QDate(today.year(), 1, 1), today.daysInYear());
    }
    // Reached when a stored number was cast to an operation that the enum does not have.
    return std::nullopt;
}
