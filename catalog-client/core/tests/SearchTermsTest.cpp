/*
 * Runs search texts through parseSearchString and compares the operator and terms, or the error
 * code, as one short string. A table covers words, phrases, operators and errors; a second test
 * covers text without any content.
 */
#include "catalog-client/core/SearchTerms.h"

#include "tests/support/TestSupport.h"

using namespace client;

namespace {

/// "AND a,b", or the code of the error.
QString outcomeOf(const QString& text)
{
    const auto terms = parseSearchString(text);
    if (!terms)
        return QString::number(terms.error().code);
    // Terms are joined by commas, so "a,b c" means two terms, the second with a blank in it.
    return (terms->operatorType == SearchOperator::And ? "AND " : "OR ") + terms->searchStrings.join(u',');
}

} // namespace

TEST(SearchTerms, SplitsWordsPhrasesAndOperators)
{
    // A single word gives OR, but a single phrase gives AND, because they take different ways
    // through the parser. 10013 stands for a second OR term after the last phrase, 10014 for an
    // unpaired quote and 10015 for mixed operators.
    const std::pair<const char*, const char*> cases[] = {
        {"beach", "OR beach"},
        {"beach sunset", "AND beach,sunset"},
        {"  beach \t\n sunset ", "AND beach,sunset"},
        {"beach AND sunset", "AND beach,sunset"},
        {"beach or sunset", "OR beach,sunset"},
        {"beach | sunset", "OR beach,sunset"},
        {"a AND b c", "AND a,b c"},
        {"a And b Or c", "OR a And b,c"},
        {"a+b (draft) c.d", R"(AND a\+b,\(draft\),c.d)"},
        {R"("new york")", "AND new york"},
        {R"("new york" taxi)", "AND new york,taxi"},
        {R"("this or that")", "AND this or that"},
        {R"(paris OR "new york" )", "OR paris,new york"},
        {R"("new york" OR "los angeles")", "OR new york,los angeles"},
        {R"("a b" | "c d" or "e f")", "OR a b,c d,e f"},
        {R"("a b" AND "c d")", "AND a b,c d"},
        {R"(a OR "b c" OR d)", "OR a,b c,d"},
        {R"(x "a" OR "b")", R"(OR x "a,b)"},
        {"a OR b AND c", "10015"},
        {"a and b or c", "10015"},
        {R"("new york" OR paris)", "10015"},
        {R"(a OR "b c" OR d OR e)", "10013"},
        {R"(5" nails)", "10014"},
    };
    // The text is added to the message because all cases share this one check.
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(outcomeOf(text), expected) << text;
}

TEST(SearchTerms, NothingTypedMatchesEverything)
{
    EXPECT_TRUE(parseSearchString("")->isEmpty());
    // Unlike the empty text, blanks or an empty pair of quotes give one empty term, so isEmpty()
    // is false for them.
    for (const char* text : {"  ", R"("")"})
        EXPECT_EQ(*parseSearchString(text), (SearchTerms{{""}, SearchOperator::Or})) << text;
}
