/*
 * Checks how search criteria, stored as rows of values, become predicates over an asset record,
 * and that they survive a trip through a property list. The cases compare the predicate's text
 * with one built by hand, or evaluate it against a small record. The date cases need the zone and
 * the clock set first, because stored dates are GMT numbers while the days they stand for are
 * local.
 */
#include "platform/Clock.h"
#include "platform/DateNumber.h"
#include "platform/PropertyList.h"
#include "tests/support/TestSupport.h"
#include "workflow/DXSearchCriteria.h"
#include "workflow/SchemaKeys.h"

using enum Predicate::Operator;

namespace {

// The relation is a row like the others and goes in front of them. value() expects readable
// criteria, so a test of refused input has to call criteriaWithCriteria() itself.
DXSearchCriteria read(const QString& relation, QVariantList slices)
{
    slices.prepend(makeCriteriaSlice(kDXSearchFieldRelation, {"relation", "is", relation}));
    return DXSearchCriteria::criteriaWithCriteria({{"SearchCriteria", QVariantMap{{"CriteriaSlices", slices}}}})
        .value();
}

Predicate created(qint64 from, qint64 to)
{
    return Predicate::allOf(
        {Predicate::compare("createdate", GreaterOrEqual, from), Predicate::compare("createdate", LessOrEqual, to)});
}

// POSIX counts zones westward, so "KST-9" lies nine hours ahead of GMT. tzset() makes the C
// library read the variable again.
void liveNineHoursAheadOfGMT()
{
    qputenv("TZ", "KST-9");
    tzset();
}

} // namespace

TEST(Criteria, RowsBecomeComparisonsOnTheRecord)
{
    // Values arrive as text or numbers and must come out in the record's type: "3" becomes 3, 1
    // becomes true, "image" becomes 2. The file size is compared as given, and the 2 behind it
    // does not scale it.
    const std::pair<QVariantMap, Predicate> cases[] = {
        {makeCriteriaSlice(kDXSearchFieldName, {"string", "begins with", "A1"}),
         Predicate::compare("name", BeginsWith, "A1")},
        {makeCriteriaSlice(kDXSearchFieldKind, {"kind", "is", "image"}), Predicate::compare("type", Equal, 2)},
        {makeCriteriaSlice(kDXSearchFieldTrash, {"boolean", "equals", 1}), Predicate::compare("trash", Equal, true)},
        {makeCriteriaSlice(kDXSearchFieldRatings, {"ratings", "is greater than", "3"}),
         Predicate::compare("rating", Greater, 3)},
        {makeCriteriaSlice(kDXSearchFieldFileSize, {"filesize", "is less than", "5452595", 2}),
         Predicate::compare("filesize", Less, 5452595)},
        // Rows that ask nothing, or can't be read, are left out.
        {makeCriteriaSlice(kDXSearchFieldKind, {"kind", "is", "any"}), {}},
        {makeCriteriaSlice(kDXSearchFieldName, {"string", "rhymes with", "x"}), {}},
        {makeCriteriaSlice(kDXSearchFieldName, {"string"}), {}},
        {makeCriteriaSlice(kDXSearchFieldCreateDate, {"date", "equals", 9}), {}},
    };
    for (const auto& [slice, expected] : cases)
        EXPECT_EQ(read("all", {slice}).predicate().predicateFormat(), expected.predicateFormat());
}

TEST(Criteria, TheRelationDecidesWhatNoRowsMean)
{
    EXPECT_TRUE(read("all", {}).predicate().evaluate({}));
    EXPECT_FALSE(read("any", {}).predicate().evaluate({}));
    EXPECT_EQ(read("any", {}).predicateFormat(), "");
    // Text where a dictionary belongs is refused, not read as criteria without rows.
    EXPECT_FALSE(DXSearchCriteria::criteriaWithCriteria({{"SearchCriteria", "text"}}));
}

TEST(Criteria, DatesAreLocalDaysWrittenInGMT)
{
    liveNineHoursAheadOfGMT();
    // Wednesday 16 February of a leap year, at noon.
    Clock::advance(std::chrono::milliseconds(Clock::now().msecsTo(datenumber::toDate(20560216030000000))));
    // The first date is 23:00 GMT on 9 May, which is 08:00 on 10 May here. That local day runs
    // from 15:00 GMT on the 9th to 14:59:59.999 on the 10th, so 2 compares with its start and 3
    // with its end. For 6 the week runs from Sunday 13 to Saturday 19 February.
    const std::pair<QVariantList, Predicate> cases[] = {
        {{1, 20200509230000000LL}, created(20200509150000000, 20200510145959999)},
        {{2, 20200509230000000LL}, Predicate::compare("createdate", Less, 20200509150000000LL)},
        {{3, 20200509230000000LL}, Predicate::compare("createdate", Greater, 20200510145959999LL)},
        {{4}, created(20560215150000000, 20560216145959999)},
        {{5}, created(20560214150000000, 20560215145959999)},
        {{6}, created(20560212150000000, 20560219145959999)},
        {{7}, created(20560131150000000, 20560229145959999)},
        {{8}, created(20551231150000000, 20561231145959999)},
    };
    const auto row = [](const QVariantList& values) {
        return read("all", {makeCriteriaSlice(kDXSearchFieldCreateDate, QVariantList{"date", "equals"} + values)})
            .predicate();
    };
    for (const auto& [values, expected] : cases)
        EXPECT_EQ(row(values).predicateFormat(), expected.predicateFormat());

    // Three days back from noon is noon on the 13th, or 03:00 GMT: a record of 04:00 matches and
    // one of 02:00 does not. The span is not rounded to whole local days.
    EXPECT_TRUE(row({0, 3, 1}).evaluate({{"createdate", 20560213040000000LL}}));
    EXPECT_FALSE(row({0, 3, 1}).evaluate({{"createdate", 20560213020000000LL}}));
    // A count that reaches back beyond the calendar must still match an old record and not wrap
    // around.
    EXPECT_TRUE(row({0, 999999999999LL, 4}).evaluate({{"createdate", 19700101000000000LL}}));
}

TEST(Criteria, SurviveBeingSaved)
{
    liveNineHoursAheadOfGMT();
    const DXSearchCriteria criteria{
        DXSearchCriteria::Relation::Any,
        {{kDXSearchFieldTags, Contains, "sea"},
         {kDXSearchFieldFileSize, Greater, 10485760LL, 2},
         {.key = kDXSearchFieldCreateDate, .date = {DateOperation::On, QDateTime(QDate(2020, 5, 10), QTime(23, 0))}},
         {.key = kDXSearchFieldImportDate, .date = {DateOperation::Recently, {}, 3, RecentUnit::Weeks}}}};
    // Going through the serialized text checks the types the parser gives back, not just the
    // dictionary in memory.
    const auto stored = plist::parse(plist::serialize(criteria.criteriaDictionary()));
    ASSERT_OK(stored);
    EXPECT_TRUE(DXSearchCriteria::criteriaWithCriteria(stored->toMap()) == criteria);
}
