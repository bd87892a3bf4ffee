#include "platform/predicate/Predicate.h"
#include "tests/support/TestSupport.h"

// What predicates mean is tested against the database as well, in document-server/tests/AgreementTest.cpp.

using Operator = Predicate::Operator;

TEST(Predicate, WritesAndReadsBackEveryKindOfTerm)
{
    const Predicate predicate = Predicate::allOf({
        Predicate::compare("group", Operator::Equal, ""),
        Predicate::anyOf({Predicate::compare("name", Operator::Contains, R"(a\+"b")"),
                          Predicate::compare("mediainfo.duration", Operator::Less, -1.5)}),
        Predicate::anyOf({Predicate::compare("trash", Operator::NotEqual, false)}),
        Predicate::compare("importdate", Operator::GreaterOrEqual, 20240305140709251LL),
        Predicate::compare("custom.a == 1 OR `b", Operator::Matches, "x"),
        Predicate::anyOf({}),
    });
    const QString text = R"(group == "" AND (name CONTAINS "a\\+\"b\"" OR mediainfo.duration < -1.5) AND )"
                         R"(trash != false AND importdate >= 20240305140709251 AND )"
                         R"(`custom.a == 1 OR \`b` MATCHES "x" AND FALSEPREDICATE)";
    EXPECT_EQ(predicate.predicateFormat(), text);
    const auto parsed = Predicate::parse(text);
    ASSERT_OK(parsed);
    EXPECT_TRUE(*parsed == predicate);
    EXPECT_EQ(parsed->predicateFormat(), text);
}

TEST(Predicate, ReadsOtherSpellings)
{
    const std::pair<QString, QString> cases[] = {
        {"((a=1))", "a == 1"},
        {"a<>'x' or b<=2 and c beginswith \"\\d\"", R"(a != "x" OR (b <= 2 AND c BEGINSWITH "\\d"))"},
        {"order == YES&&android>1e3||truepredicate", "(order == true AND android > 1000) OR TRUEPREDICATE"},
    };
    for (const auto& [text, canonical] : cases) {
        const auto parsed = Predicate::parse(text);
        ASSERT_OK(parsed) << qPrintable(text);
        EXPECT_TRUE(*parsed == *Predicate::parse(canonical)) << qPrintable(parsed->predicateFormat());
    }
}

TEST(Predicate, RefusesWhatItCannotRead)
{
    const QString tooDeep = QString(100'000, '(') + "a == 1" + QString(100'000, ')');
    for (const QString& text : QStringList{"", " ", "name == %@", "%K == 1", "a ==", "a == b", "a == \"x", "(a == 1",
                                           "a == 1)", "a == 1 AND", "a 1", "a == 1.2.3", "a CONTAINS[c] 'x'", tooDeep})
        EXPECT_EQ(support::errorCode(Predicate::parse(text)), Predicate::Unparsable) << qPrintable(text.left(40));
}
