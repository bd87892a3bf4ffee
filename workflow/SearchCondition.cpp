/*
 * Translates a condition row between its stored slice, the SearchCondition struct and a predicate
 * on an asset's record. A slice holds the key under "criteria" and, under "displayValues", the
 * type, the operator's word and then one or more values whose layout depends on the type. The
 * stored type is written but not read back: all three conversions look the type up in the full
 * search schema by the key. Malformed rows are dropped on reading, while rows that ask nothing are
 * kept and merely give no predicate.
 */
#include "workflow/SearchCondition.h"

#include "platform/DateNumber.h"
#include "platform/Log.h"
#include "platform/Values.h"
#include "workflow/DXWorkflowUtil.h"
#include "workflow/Schemas.h"

namespace {

using enum Predicate::Operator;

/// What stands where in a row's "displayValues".
enum Position { OperatorWord = 1, Value = 2, SizeUnit = 3, DateOperationCode = 2, DateOrCount = 3, CountUnit = 4 };

/// An operator's first word is the one that is written.
constexpr std::pair<const char*, Predicate::Operator> kOperatorWords[] = {
    {"equals", Equal},
    {"is", Equal},
    {"is not", NotEqual},
    {"matches", Matches},
    {"contains", Contains},
    {"begins with", BeginsWith},
    {"ends with", EndsWith},
    {"is greater than", Greater},
    {"is greater than or equal to", GreaterOrEqual},
    {"is less than", Less},
    {"is less than or equal to", LessOrEqual},
};

// "equals" and "is" both give Equal, so a row stored with "is" is written back with "equals".
std::optional<Predicate::Operator> operatorFromWord(const QString& word)
{
    for (const auto& [known, op] : kOperatorWords) {
        if (word == known)
            return op;
    }
    return std::nullopt;
}

// The list must reach at least to the operation's code, which fromSlice() has checked: that code
// stands at the same position as a plain value. The values {"date", "equals", 0, 3, 1} read as
// operation 0, `Recently`, with a count of 3 and unit 1, so the last 3 days.
DateCondition readDate(const QVariantList& shown)
{
    // The fallback -1 is no operation, so a code that is not a number leads to no predicate
    // instead of passing for `Recently`, which is 0.
    DateCondition date{static_cast<DateOperation>(values::toInteger(shown[DateOperationCode], -1))};
    if (date.needsDate()) {
        date.dateValue = datenumber::toDate(values::toInteger(shown.value(DateOrCount)));
    } else if (shown.size() > CountUnit) {
        date.recentlyValue = values::toInteger(shown[DateOrCount]);
        date.recentlyOption = static_cast<RecentUnit>(values::toInteger(shown[CountUnit]));
    }
    return date;
}

// Adds three values for `Recently`, two for an operation with a date, and the code alone for the
// others, such as `Today`. readDate() expects the same order.
QVariantList dateDisplayValues(const DateCondition& date)
{
    QVariantList shown{static_cast<int>(date.operation)};
    if (date.operation == DateOperation::Recently)
        shown << date.recentlyValue << static_cast<int>(date.recentlyOption);
    else if (date.needsDate())
        shown << datenumber::fromDate(date.dateValue);
    return shown;
}

} // namespace

std::optional<SearchCondition> SearchCondition::fromSlice(const QVariantMap& slice)
{
    const QString key = keyOfSlice(slice);
    const QVariantList shown = displayValuesOfSlice(slice);
    if (key.isEmpty() || shown.size() <= Value) {
        logLine("A condition on \"%@\" is incomplete and is left out.", key);
        return std::nullopt;
    }
    // A date row needs a known word as well, although its predicate goes by the date operation and
    // ignores this operator.
    const auto op = operatorFromWord(shown[OperatorWord].toString());
    if (!op) {
        logLine("Not supported predicate operation.");
        return std::nullopt;
    }

    const QString type = DXSearchSchema::schema().typeForKey(key);
    if (type == kDXSearchTypeDate)
        return SearchCondition{.key = key, .op = *op, .date = readDate(shown)};
    // The size is already in bytes and the unit is not multiplied in: 1048576 with unit 2 is shown
    // as 1 but compared as 1048576.
    if (type == kDXSearchTypeFileSize)
        return SearchCondition{key, *op, values::toInteger(shown[Value]),
                               static_cast<int>(values::toInteger(shown.value(SizeUnit)))};
    return SearchCondition{key, *op, shown[Value]};
}

QVariantMap SearchCondition::toSlice() const
{
    const QString type = DXSearchSchema::schema().typeForKey(key);
    QVariantList shown{type, stringFromPredicateOperatorType(op)};
    // A missing value is written as an empty text, to keep its place in the list; without it
    // fromSlice() would find the row too short and drop it.
    if (type == kDXSearchTypeDate)
        shown << dateDisplayValues(date);
    else
        shown << (value.isValid() ? value : QString());
    if (type == kDXSearchTypeFileSize)
        shown << fileSizeOption;
    return makeCriteriaSlice(key, shown);
}

std::optional<Predicate> SearchCondition::predicate() const
{
    const QString type = DXSearchSchema::schema().typeForKey(key);
    const QString field = DXSearchSchema::schema().fieldNameForKey(key);
    // A key that the schema does not know has no field, and a list or map is nothing that a field
    // could be compared with.
    if (field.isEmpty() || values::isList(value) || values::isMap(value))
        return std::nullopt;
    if (type == kDXSearchTypeDate)
        return date.datePredicateWithFieldName(field);
    if (type == kDXSearchTypeBoolean)
        return Predicate::compare(field, op, DXWorkflowUtil::boolValueFromObject(value));
    if (type == kDXSearchTypeFileSize || type == kDXSearchTypeRatings || type == kDXSearchTypeColor)
        return Predicate::compare(field, op, values::toInteger(value));
    if (type == kDXSearchTypeKind) {
        // "image" gives 2. A word that is no kind, such as "any", gives -1 and so no condition,
        // instead of one that no asset meets.
        const qint64 assetType = DXSearchSchema::integerValueForKind(value.toString());
        return assetType < 0 ? std::nullopt : std::optional(Predicate::compare(field, op, assetType));
    }
    return Predicate::compare(field, op, value.isValid() ? value : QString());
}

QString stringFromPredicateOperatorType(Predicate::Operator op)
{
    // The entry found is used directly, so the table must have a row for every operator that a
    // condition can hold. The first match counts, which is why "equals" stands before "is".
    return std::ranges::find(kOperatorWords, op, [](const auto& entry) { return entry.second; })->first;
}

QVariantMap makeCriteriaSlice(const QString& key, const QVariantList& displayValues)
{
    return {{"criteria", QVariantList{key}}, {"displayValues", displayValues}};
}

// A missing or empty list gives an empty text, which fromSlice() takes as the sign of an
// incomplete row.
QString keyOfSlice(const QVariantMap& slice)
{
    return slice.value("criteria").toList().value(0).toString();
}

QVariantList displayValuesOfSlice(const QVariantMap& slice)
{
    return slice.value("displayValues").toList();
}
