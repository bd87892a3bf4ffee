/*
 * Checks the predicate language from both ends: predicates built in code are written as text and
 * parsed back, and texts written by hand are parsed and compared with a canonical spelling. Two
 * error codes are kept apart, one for text that breaks the grammar and one for text that reads
 * well but that a search can't express. The last test leaves predicates aside and checks that a
 * regular expression made from a text search can be turned back into that search. The tests share
 * no state, so they can run in any order.
 */
#include "platform/predicate/Predicate.h"
#include "platform/Values.h"
#include "platform/predicate/TextMatching.h"
#include "tests/support/TestSupport.h"

// What predicates mean is tested against the database as well, in document-server/tests/AgreementTest.cpp.

using Operator = Predicate::Operator;

// Compares both the text and the object after a round trip, since a wrong term could still print
// the expected words.
TEST(Predicate, WritesAndReadsBackEveryKindOfTerm)
{
    // The date constant is above 2^53, where doubles of this size lie 4 apart; being odd, it would
    // come back changed if it were read as floating point. The key with spaces and a backquote has
    // to be quoted and escaped to stay one key. A group of one term is written as that term alone,
    // and an empty anyOf, which nothing can satisfy, as FALSEPREDICATE.
    const Predicate predicate = Predicate::allOf({
        Predicate::compare("group", Operator::Equal, ""),
        Predicate::anyOf({Predicate::compare("name", Operator::Contains, R"(a\+"b")"),
                          Predicate::compare("mediainfo.duration", Operator::Less, -1.5)}),
        Predicate::anyOf({Predicate::compare("trash", Operator::NotEqual, false)}),
        Predicate::compare("importdate", Operator::GreaterOrEqual, 20240305140709251LL),
        Predicate::compare("custom.a == 1 OR `b", Operator::Matches, "x"),
        Predicate::anyOf({}),
    });
    // In the constant, the backslash is doubled and each quote gets a backslash, so a\+"b" is
    // written as "a\\+\"b\"".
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
    // AND binds tighter than OR, hence the parentheses in the canonical forms. `order` and
    // `android` begin with operator words but have to be read as whole keys. A backslash before an
    // ordinary letter stays in the constant, as in "\d", while one before a quote or another
    // backslash is dropped.
    const std::pair<QString, QString> cases[] = {
        {"((a=1))", "a == 1"},
        {"a<>'x' or b<=2 and c beginswith \"\\d\"", R"(a != "x" OR (b <= 2 AND c BEGINSWITH "\\d"))"},
        {"order == YES&&android>1e3||truepredicate", "(order == true AND android > 1000) OR TRUEPREDICATE"},
        {R"(a == 'say "hi"' or b == "it's" or c == 'x\'y\\' or d == "")",
         R"(a == "say \"hi\"" OR b == "it's" OR c == "x'y\\" OR d == "")"},
    };
    for (const auto& [text, canonical] : cases) {
        const auto parsed = Predicate::parse(text);
        ASSERT_OK(parsed) << qPrintable(text);
        // Both sides are parsed and compared as objects, so this says nothing of how the predicate
        // is written back.
        EXPECT_TRUE(*parsed == *Predicate::parse(canonical)) << qPrintable(parsed->predicateFormat());
    }
}

TEST(Predicate, RefusesWhatItCannotRead)
{
    // Balanced and otherwise correct, so only its depth can be the reason to refuse it. A parser
    // that recurses for each parenthesis without a limit would run out of stack here instead of
    // returning an error.
    const QString tooDeep = QString(100'000, '(') + "a == 1" + QString(100'000, ')');
    // Some entries begin with a part that is merely untranslatable, such as a count, and break off
    // later: the syntax error has to win. The entry with sixty balanced minus signs is, like
    // `tooDeep`, refused for its nesting alone.
    for (const QString& text : QStringList{"",
                                           " ",
                                           "name == %@",
                                           "%K == 1",
                                           "a ==",
                                           "a == \"x",
                                           "(a == 1",
                                           "a == 1)",
                                           "a == 1 AND",
                                           "a 1",
                                           "a == 1.2.3",
                                           "a CONTAINS[x] 'x'",
                                           "a CONTAINS[cc] 'x'",
                                           "a ==[] 1",
                                           "a IN {1",
                                           "NOT",
                                           "! a",
                                           "ANY",
                                           "ALL a",
                                           "tags.@ > 1",
                                           "tags[FIRST == 'a'",
                                           "SUBQUERY(tags, t, t == 'a').@count > 0",
                                           "SUBQUERY(tags, $t, $t ==).@count > 0",
                                           "tags.@count > 2 AND (",
                                           "(rating + ) > 1",
                                           QString("SUBQUERY(x, $a, (").repeated(60) + "a == 1",
                                           QString("(-").repeated(60) + "1" + QString(")").repeated(60) + " < n",
                                           tooDeep})
        EXPECT_EQ(support::errorCode(Predicate::parse(text)), Predicate::Unparsable) << qPrintable(text.left(40));
}

// The first list holds spellings that must come out in canonical form, the second texts that are
// grammatical and must give Untranslatable, not Unparsable.
TEST(Predicate, ReadsTheRestOfTheGrammarAndSaysWhatCantBeSearchedFor)
{
    // Other spellings, numbers in other bases, and a constant on the left.
    const std::pair<QString, QString> same[] = {
        {"rating => 3 AND rating =< 5", "rating >= 3 AND rating <= 5"},
        {"n == 0x1F OR n == 0o17 OR n == 0b101 OR n == -0X10", "n == 31 OR n == 15 OR n == 5 OR n == -16"},
        {"5 < rating AND -1.5 >= n AND 'Dawn' ==[c] name AND 3 != n", "rating > 5 AND n <= -1.5 AND name ==[c] "
                                                                      "\"Dawn\" AND n != 3"},
        {"{'a', 'b'} CONTAINS[c] name", "name IN[c] {\"a\", \"b\"}"},
        {"1 < 2 AND 'a' == 'b'", "TRUEPREDICATE AND FALSEPREDICATE"},
        {"(rating) > 3 AND name ==[n] 'x'", "rating > 3 AND name == \"x\""},
        {"\"sea\" IN tags OR 'Café' IN[cd] name", "\"sea\" IN tags OR \"Café\" IN[cd] name"},
    };
    // A constant on the left moves to the right and turns the operator round: 5 < rating becomes
    // rating > 5, while 3 != n keeps its operator. A comparison of two constants is decided while
    // parsing, so 1 < 2 becomes TRUEPREDICATE. Numbers are written in base ten, so 0o17 comes out
    // as 15 and -0X10 as -16.
    for (const auto& [text, canonical] : same) {
        const auto parsed = Predicate::parse(text);
        ASSERT_OK(parsed) << qPrintable(text);
        EXPECT_EQ(parsed->predicateFormat(), canonical);
        EXPECT_TRUE(*Predicate::parse(canonical) == *parsed) << qPrintable(canonical);
    }
    // With the constant on the left and a key on the right, IN becomes HeldBy; `In` is for a key
    // looked up in a list of constants.
    EXPECT_TRUE(*Predicate::parse(u"'sea' IN tags") == Predicate::compare("tags", Operator::HeldBy, "sea"));
    EXPECT_EQ(Predicate::compare("2024", Operator::Equal, 1).predicateFormat(), "`2024` == 1")
        << "a key that begins like a number is not read as one";

    // What the grammar allows but no search can hold.
    for (const QString& text : QStringList{"a == b",
                                           "a IN 1",
                                           "a IN {{1}}",
                                           "a IN {b, 1}",
                                           "a BETWEEN {1}",
                                           "a == {1}",
                                           "tags.@count > 2",
                                           "name == 'x' AND tags.@sum >= 1",
                                           "tags[FIRST] == 'sea'",
                                           "tags[0] == 'sea' OR tags[SIZE] > 1",
                                           "SUBQUERY(tags, $t, $t BEGINSWITH 's').@count > 0",
                                           "CAST('2024', 'NSNumber') == n",
                                           "FUNCTION(name, 'uppercaseString') == 'A'",
                                           "TERNARY(rating > 3, 1, 0) == 1",
                                           "now() > importdate",
                                           "(rating + 1) * 2 > 3",
                                           "((n)) > 1 AND ((tags.@count) > 1)",
                                           "-rating < 0",
                                           "name ==[l] 'x'",
                                           "type UTI-CONFORMS-TO 'public.movie'",
                                           "'harbour at dawn' CONTAINS name",
                                           "ANY 5 < n",
                                           "NOT (tags.@count == 0)"})
        EXPECT_EQ(support::errorCode(Predicate::parse(text)), Predicate::Untranslatable) << qPrintable(text);
}

TEST(Predicate, WritesAndReadsBackTheWholeGrammar)
{
    using Modifier = Predicate::Modifier;
    // Modifier::None is the quantifier NONE and is written out, whereas leaving the argument away
    // writes no quantifier. The keys `any` and `not` are also words of the grammar, so they need
    // backquotes. The negated group keeps its parentheses, because NOT would otherwise cover only
    // its first term.
    const Predicate predicate = Predicate::allOf({
        Predicate::compare("name", Operator::Contains, "beach",
                           Predicate::CaseInsensitive | Predicate::DiacriticInsensitive),
        Predicate::compare("name", Operator::Like, "B*?", Predicate::CaseInsensitive),
        Predicate::negation(Predicate::anyOf({Predicate::compare("note", Operator::Equal, values::null()),
                                              Predicate::compare("n", Operator::Between, QVariantList{1, 2.5})})),
        Predicate::compare("tags", Operator::In, QVariantList{"sea", false}, Predicate::DiacriticInsensitive,
                           Modifier::All),
        Predicate::compare("tags", Operator::NotEqual, "x", 0, Modifier::None),
        Predicate::compare("any", Operator::Equal, 1, 0, Modifier::Any),
        Predicate::negation(Predicate::compare("not", Operator::In, QVariantList{})),
    });
    const QString text = R"(name CONTAINS[cd] "beach" AND name LIKE[c] "B*?" AND NOT (note == nil OR n BETWEEN {1, )"
                         R"(2.5}) AND ALL tags IN[d] {"sea", false} AND NONE tags != "x" AND ANY `any` == 1 AND )"
                         R"(NOT `not` IN {})";
    EXPECT_EQ(predicate.predicateFormat(), text);
    const auto parsed = Predicate::parse(text);
    ASSERT_OK(parsed);
    EXPECT_TRUE(*parsed == predicate) << qPrintable(parsed->predicateFormat());

    // The words that begin a term still name keys where nothing else fits, as older texts may have them.
    const std::pair<QString, QString> older[] = {
        {"not == 1 AND any != 2", "`not` == 1 AND `any` != 2"},
        {"some>1 OR !(all<=2) OR x beginswith[DC] 'y' OR NOT(NONE l in{nil,NULL})",
         "`some` > 1 OR NOT `all` <= 2 OR x BEGINSWITH[cd] \"y\" OR NOT NONE l IN {nil, nil}"},
    };
    // A grammar word followed by a comparison operator is taken as a key, and is quoted when
    // written back. Options are read in either case and order, so [DC] becomes [cd].
    for (const auto& [written, canonical] : older) {
        const auto read = Predicate::parse(written);
        ASSERT_OK(read) << qPrintable(written);
        EXPECT_EQ(read->predicateFormat(), canonical);
    }
}

// Runs 8 texts through 4 anchorings, with and without marks: 64 round trips.
TEST(TextMatching, AnIndexCanReadBackWhatATextSearchLooksFor)
{
    using predicates::Anchoring;
    // The text "\z" looks like the end anchor. Its escaped pattern is \\z, where one more
    // backslash stands before the final \z; that odd number tells the reader it is a literal. The
    // NUL text needs an explicit length, or it would end after "nul". Hangul syllables split into
    // letters that aren't marks and must be composed again, and "=" and its neighbours have
    // composed forms of their own, such as "≠".
    const QStringList texts{"beach",
                            "Caf\u00e9 cre\u0300me",
                            "a+b (1) \\ 100% #? [x]",
                            "\U0001F3AC x",
                            QString::fromLatin1("nul\0z", 5),
                            "\\z",
                            "\uD55C\uAD6D",
                            "=<>"};
    for (const QString& text : texts) {
        for (const Anchoring anchoring : {Anchoring::Anywhere, Anchoring::Start, Anchoring::End, Anchoring::Whole}) {
            for (const bool withoutMarks : {false, true}) {
                // A pattern without marks holds only base letters, so "Café" can come back only as
                // "Cafe". With marks, the text must return unchanged, including its combining
                // accent.
                const predicates::TextSearch wanted{withoutMarks ? predicates::withoutDiacritics(text) : text,
                                                    anchoring, withoutMarks};
                EXPECT_EQ(predicates::textSearchOf(predicates::textPattern(text, anchoring, withoutMarks)), wanted)
                    << qPrintable(text) << " " << int(anchoring) << withoutMarks;
            }
        }
    }
    // An empty pattern is an empty search found anywhere. The expressions after it must be
    // refused: "a.c", for one, is first read as the text a.c, but writing that text again gives
    // a\.c, which differs. "x\p{Mn}*y" fails earlier, as no marks follow the y.
    EXPECT_EQ(predicates::textSearchOf(u""), predicates::TextSearch());
    for (const QString other : {"a.c", "\\Aa|b\\z", "[ab]", "\\A(?s).*\\z", "a\\", "[e\\p{Mn}*", "\\d", "x\\p{Mn}*y"})
        EXPECT_EQ(predicates::textSearchOf(other), std::nullopt) << qPrintable(other);
}
