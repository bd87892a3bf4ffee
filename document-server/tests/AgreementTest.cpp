// Evaluator, scan and indexes must give the same answers.

#include "document-server/tests/ServerFixture.h"
#include "platform/Json.h"
#include "platform/predicate/Predicate.h"

#include <span>

namespace {

// Parses a JSON list of objects and sets each one's `_id` to 24 copies of one character, counted
// up from '0' by its place in the list: the third document gets 24 times '2'. This makes
// hexadecimal IDs for up to ten documents; an eleventh would get ':'.
QList<QVariantMap> documentsIn(const QByteArray& jsonList)
{
    QList<QVariantMap> documents;
    for (const QVariant& item : json::parse(jsonList)->toList()) {
        documents << item.toMap();
        // The document is already appended here, so one is taken off the size to start at '0'.
        documents.back()["_id"] = QString(24, QChar('0' + int(documents.size()) - 1));
    }
    return documents;
}

/// The documents by the digit that their IDs repeat.
QString digitsOf(const Result<QVariantList>& documents)
{
    // A failed search gives its error's description in place of digits, so that a comparison with
    // the expected digits fails and shows the reason. The loop then has nothing to add.
    QString digits = documents ? "" : documents.error().description;
    for (const QVariant& document : documents.valueOr({}))
        digits += document.toMap()["_id"].toString().front();
    return digits;
}

} // namespace

/// Each case's text, and the documents that it selects, by the digits of their IDs.
using Cases = std::span<const std::pair<QString, QString>>;

/// The evaluator, a scan and the indexes on `keys` select the same documents for each case.
void expectAgreement(const mongo::Client& client, const QList<QVariantMap>& documents, Cases cases,
                     const QStringList& keys)
{
    const mongo::Collection scanned = client.collection("corvix.scanned");
    const mongo::Collection indexed = client.collection("corvix.indexed");
    ASSERT_OK(scanned.insertMany(documents));
    ASSERT_OK(indexed.insertMany(documents));
    for (const QString& key : keys)
        ASSERT_OK(indexed.createIndex({key}));

    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(qPrintable(text));
        const auto predicate = Predicate::parse(text);
        ASSERT_OK(predicate);
        QVariantList accepted;
        // The accepted documents keep their order in the list, so their digits ascend, and
        // `expected` must be written that way. The searches below ask for no order, yet are held
        // to the same one.
        std::ranges::copy_if(documents, std::back_inserter(accepted),
                             [&](auto& each) { return predicate->evaluate(each); });
        EXPECT_EQ(digitsOf(accepted), expected);

        const auto filter = mongo::translate(*predicate);
        ASSERT_OK(filter);
        EXPECT_EQ(digitsOf(scanned.find(*filter)), expected);
        EXPECT_EQ(digitsOf(indexed.find(*filter)), expected);
        // One digit stands for one document, so the length of `expected` is the count. A failed
        // count gives -1, which no length equals.
        EXPECT_EQ(indexed.count(*filter).valueOr(-1), expected.size());
    }
}

TEST_F(DocumentServer, PredicatesMeanTheSameInMemoryAndInTheDatabase)
{
    // The first two `n` differ by one but lie above 2^53, where a double would round both to
    // 20240305140709252; the cases on `n` hold only if they are compared as integers. The other
    // values mix types under one key: a list, a list in a list, a number where others hold a map,
    // null, and no field at all.
    const auto documents = documentsIn(R"json([
        {"name": "Beach (draft)+", "tags": ["sea", "sun"], "n": 20240305140709251, "trash": false, "m": {"r": 29.97}},
        {"name": "beach\n", "tags": [], "n": 20240305140709252, "trash": true, "m": [{"r": 25}, {"r": 50}]},
        {"name": "a.c", "tags": "sun", "n": -1.5, "trash": 0, "m": 7},
        {"name": "abc", "tags": [["sun"]], "n": [1, 10], "trash": null},
        {"name": "🎬 x\\y", "n": "5"},
        {"name": "\uff5e"}])json");
    const std::pair<QString, QString> cases[] = {
        {"TRUEPREDICATE", "012345"},
        {"FALSEPREDICATE", ""},
        {"FALSEPREDICATE OR (TRUEPREDICATE AND name == 'abc')", "3"},
        {"TRUEPREDICATE OR name == 'abc'", "012345"},
        {"trash == false", "0"},
        {"trash != false", "12345"},
        {"tags == 'sun'", "02"},
        {"tags != 'sun'", "1345"},
        {"tags.1 == 'sun'", "0"},
        {"tags CONTAINS 'e' AND tags ENDSWITH 'n'", "0"},
        {"n == 20240305140709251", "0"},
        {"n > 20240305140709251", "1"},
        {"n <= 20240305140709251", "023"},
        {"n > 2 AND n < 5", "3"},
        {"n >= -1.5 AND n < 1.0", "2"},
        {"n == 10.0 OR n == '5' OR trash == true", "134"},
        {"(n < 0 AND trash == 0) OR m.r >= 50", "12"},
        {"m.r < 30", "01"},
        {"name > '\uff5e'", "4"},
        {"name CONTAINS 'beach'", "1"},
        {"name CONTAINS ''", "012345"},
        {"name CONTAINS '.'", "2"},
        {R"(name ENDSWITH '\\(draft\\)\\+')", "0"},
        {R"(name BEGINSWITH '🎬 x\\y')", "4"},
        {"name ENDSWITH 'beach'", ""},
        {"name MATCHES 'a.c'", "23"},
        {"name MATCHES 'a|bc|[bB]each.'", "1"},
        {"name MATCHES '. x.y' OR name MATCHES 'ab'", "4"},
        {"_id MATCHES '111111111111111111111111' OR _id == '333333333333333333333333' OR _id == 'x'", "13"},
        {"_id > '333333333333333333333333' AND name != 'x'", "45"},
        {"'sun' IN tags", "02"},
        {"'su' IN tags", "2"},
        {"'a' IN name", "0123"},
        {"'.' IN name", "2"},
        {"10 IN n", "3"},
        {"-1.5 IN n", ""},
        {"NOT 'sun' IN tags", "1345"},
        {"20240305140709251 < n", "1"},
        {"'sun' == tags", "02"},
        {"{'abc', 'a.c'} CONTAINS name", "23"},
    };
    expectAgreement(client, documents, cases, {"name", "tags", "tags.1", "n", "trash", "m.r"});
}

TEST_F(DocumentServer, TheWholeGrammarMeansTheSameInMemoryAndInTheDatabase)
{
    // Composed and combining accents, capitals, a list with nil, a pattern's own characters.
    const auto documents = documentsIn(R"json([
        {"name": "Beach Sunset", "tags": ["Sea", "sun"], "n": 3, "note": null},
        {"name": "caf\u00e9 cr\u00e8me", "tags": ["sun", "sun"], "n": 7, "note": "x"},
        {"name": "cafe\u0301 CRE\u0300ME", "tags": [], "n": [2, 9]},
        {"name": "\u00c4rger", "tags": "sea", "n": "5"},
        {"name": "a*b?c", "m": {"r": 1}},
        {"name": 5, "tags": [null, "x"]}])json");
    // `[c]` sets aside case and `[d]` accents, so `ENDSWITH[d] 'creme'` selects document 1 but not
    // the capitals of document 2. `ALL` asks for a list: `ALL n BETWEEN {1, 9}` selects [2, 9] but
    // neither 3 nor 7, and an empty list meets any `ALL`, hence the 2 in `ALL tags == 'sun'`.
    // Without it, `n BETWEEN {3, 7}` selects [2, 9] too, as 9 meets the lower bound and 2 the
    // upper. A missing field counts as nil, and `NOT` selects documents that lack the field or
    // hold another type.
    const std::pair<QString, QString> cases[] = {
        {"name CONTAINS 'beach'", ""},
        {"name CONTAINS[c] 'beach'", "0"},
        {"name CONTAINS[c] 'CAF\u00c9'", "1"},
        {"name CONTAINS[d] 'cafe'", "12"},
        {"name CONTAINS[cd] 'CAFE CREME'", "12"},
        {"name CONTAINS[dc] 'cr\u00e8me'", "12"},
        {"name BEGINSWITH[cd] 'arg'", "3"},
        {"name ENDSWITH[d] 'creme'", "1"},
        {"name ENDSWITH[cd] 'creme'", "12"},
        {"name ==[c] 'beach sunset'", "0"},
        {"name ==[cd] 'CAFE CREME'", "12"},
        {"name !=[c] 'beach sunset'", "12345"},
        {"name ==[c] 5 OR n <[c] 5", "025"},
        {"name LIKE 'B*t'", "0"},
        {"name LIKE[c] 'b*T' OR name LIKE '?'", "0"},
        {R"(name LIKE 'a\\*b?c')", "4"},
        {"name LIKE[d] 'cafe*'", "12"},
        {"name MATCHES[c] 'beach.*'", "0"},
        {"name IN {'\u00c4rger', 5}", "35"},
        {"name IN[cd] {'arger', 'x'}", "3"},
        {"tags IN {'sea'}", "3"},
        {"tags IN[c] {'sea'} AND n IN {}", ""},
        {"tags IN[c] {'sea'}", "03"},
        {"m.r IN {1, 2}", "4"},
        {"n BETWEEN {3, 7}", "012"},
        {"NOT n BETWEEN {3, 7}", "345"},
        {"ALL n BETWEEN {1, 9}", "2"},
        {"ALL n BETWEEN {3, 8}", ""},
        {"ANY tags == 'sun'", "01"},
        {"SOME tags == 'sun'", "01"},
        {"ALL tags == 'sun'", "12"},
        {"ALL tags != 'sun'", "25"},
        {"ANY tags != 'sun'", "05"},
        {"NONE tags == 'sun'", "2345"},
        {"NONE tags CONTAINS[c] 'S'", "245"},
        {"ALL tags CONTAINS[c] 's'", "012"},
        {"ALL tags IN[c] {'SUN', 'sea'}", "012"},
        {"note == nil", "02345"},
        {"note != nil", "1"},
        {"tags == NULL", "45"},
        {"tags IN {nil, 'sea'}", "345"},
        {"NOT name CONTAINS 'a'", "35"},
        {"!(name BEGINSWITH 'c' OR n > 4)", "0345"},
        {"NOT (tags == 'sea' AND n == '5')", "01245"},
        {"NOT NOT name ==[c] 'a*B?C'", "4"},
        {"'sea' IN tags", "3"},
        {"'sea' IN[c] tags", "03"},
        {"'cafe' IN[cd] name", "12"},
        {"'*' IN name", "4"},
        {"'x' IN tags", "5"},
    };
    expectAgreement(client, documents, cases, {"name", "tags", "n", "note", "m.r"});
}

TEST(Translation, RefusesWhatTheDatabaseWouldMisread)
{
    // Each text must parse, as the result is used unchecked; the refusal has to come from the
    // translation. A key part that begins with `$` could be taken for an operator, also in the
    // second branch of an `OR`. In parentheses, 'x)|(y' would turn into two groups and no longer
    // be one pattern. 'g' is no hexadecimal digit, so it cannot be part of an object ID.
    for (const QString text :
         {"$where == 'sleep(1)'", "a == 1 OR b.$gt == 1", "a..b == 1", "a MATCHES 'x)|(y'", "a CONTAINS 5",
          "_id CONTAINS '65'", "_id < 'g'", "_id ==[c] 'ab'", "a <[c] 'b'", "a BETWEEN[d] {'a', 'b'}",
          "_id IN[c] {'ab'}", "a MATCHES[d] 'x'", "a > nil", "NOT a CONTAINS nil"})
        EXPECT_EQ(support::errorCode(mongo::translate(*Predicate::parse(text))), Predicate::Untranslatable)
            << qPrintable(text);
}

TEST_F(DocumentServer, ThousandsOfIdsAndTheDeepestNestingAreSearchable)
{
    const auto ids = assets.insertMany(QList<QVariantMap>(3'000, {{"n", 1}}));
    ASSERT_OK(ids);
    // The first ID is left out, so that a filter that matched everything would count 3'000 and
    // fail.
    const QString anyId = "_id MATCHES '" + ids->mid(1).join("' OR _id MATCHES '") + "'";
    const auto filter = mongo::translate(*Predicate::parse(anyId));
    // The chain of `OR` on `_id` must come out as one `$in` list, not as thousands of
    // alternatives.
    EXPECT_EQ(filter->value("_id").toMap().value("$in").toList().size(), 2'999);
    EXPECT_EQ(assets.count(*filter).valueOr(-1), 2'999);

    QString nested = "n == 1";
    // Each round adds two pairs of parentheses, hence half of `kMaxDepth` rounds. With `n` at 1,
    // `n == 2` and `n == 3` fail and `n > 0` holds, so each level hands on the answer of the one
    // inside it, and the documents match only if the innermost `n == 1` is reached.
    for (int depth = 0; depth < Predicate::kMaxDepth / 2; ++depth)
        nested = "n == 2 OR n > 0 AND (n == 3 OR n > 0 AND (" + nested + "))";
    const auto deepest = Predicate::parse(nested);
    ASSERT_OK(deepest);
    EXPECT_EQ(assets.count(*mongo::translate(*deepest)).valueOr(-1), 3'000);
}

TEST_F(DocumentServer, PagesInOneStableOrderWithOrWithoutAnIndex)
{
    ASSERT_OK(assets.insertMany(documentsIn(
        R"([{"k": 2}, {"k": "a"}, {}, {"k": 2.0}, {"k": [1, "z"]}, {"k": true}, {"k": 2}, {"k": []}, {"k": -3}])")));
    const auto inPages = [&](mongo::Order order) {
        QString digits;
        // Nine documents fill four pages of two and one of a single document; the sixth page must
        // be empty. A document that moved between pages would show up as a digit repeated or
        // missing.
        for (qint64 skip = 0; skip < 12; skip += 2)
            digits += digitsOf(assets.find({}, {.skip = skip, .limit = 2, .sort = {{"k", order}}}));
        return digits;
    };
    // The index is made at the end of the body, so the first round runs without it and the second
    // with it. Making it again after the second round must succeed as well.
    for (const char* round : {"without an index", "with one"}) {
        // The empty list (7) comes first, then the missing field (2), -3, and [1, "z"] by its
        // least value, 1. The equal 2, 2.0 and 2 (0, 3, 6) follow by `_id`, then "a" and true.
        // Descending, the list goes by its greatest value, "z", and so comes before "a", and equal
        // keys go by `_id` backwards.
        EXPECT_EQ(inPages(mongo::Order::Ascending), "728403615") << round;
        EXPECT_EQ(inPages(mongo::Order::Descending), "541630827") << round;
        EXPECT_EQ(digitsOf(assets.find({{"k", 2}}, {.sort = {{"k", mongo::Order::Descending}}})), "630") << round;
        ASSERT_OK(assets.createIndex({"k"}));
    }
}

TEST_F(DocumentServer, PagesAndCountsOfManyOrOfFewMatchesAgreeWithAScan)
{
    // Padded to 24 digits, the IDs sort as their numbers do. Each `n` comes 17 or 18 times, so
    // pages by `n` cut through equal keys. Of the 12'000 documents, 11'400 have `trash` false,
    // 11'892 have `n` above 5, and three are `rare` (3'999, 7'999 and 11'999), so that a skip of
    // 30 already leaves none of those.
    QList<QVariantMap> documents;
    for (int number = 0; number < 12'000; ++number)
        documents << QVariantMap{{"_id", QString("%1").arg(number, 24, 10, QChar('0'))},
                                 {"n", number % 700},
                                 {"trash", number % 20 == 0},
                                 {"rare", number % 4'000 == 3'999}};
    const mongo::Collection indexed = client.collection("corvix.indexed");
    ASSERT_OK(assets.insertMany(documents));
    ASSERT_OK(indexed.insertMany(documents));
    for (const char* key : {"n", "trash", "rare"})
        ASSERT_OK(indexed.createIndex({key}));

    // Many matches are walked in the order of the index; few, found whole and sorted. A walk that reads the
    // documents writes those of the first batch as it reads them, after those skipped, and a later batch reads the
    // rest again.
    for (const mongo::Filter& filter : {mongo::Filter{{"trash", false}}, mongo::Filter{{"rare", true}},
                                        mongo::Filter{{"n", QVariantMap{{"$gt", 5}}}}}) {
        SCOPED_TRACE(QJsonDocument::fromVariant(filter).toJson().toStdString());
        for (const mongo::FindOptions& options :
             {mongo::FindOptions{.skip = 0, .limit = 100, .sort = {{"n", mongo::Order::Descending}}},
              mongo::FindOptions{.skip = 30, .limit = 100, .sort = {{"n", mongo::Order::Descending}}},
              mongo::FindOptions{.skip = 0, .limit = 150, .sort = {{"n", mongo::Order::Ascending}}},
              mongo::FindOptions{.skip = 2'000, .limit = 50, .sort = {{"n", mongo::Order::Ascending}}}}) {
            EXPECT_EQ(indexed.find(filter, options).valueOr({}), assets.find(filter, options).valueOr({}));
        }
        // The two fallbacks differ, so that two failed counts do not pass as equal.
        EXPECT_EQ(indexed.count(filter).valueOr(-1), assets.count(filter).valueOr(-2));
    }

    // A count of most documents goes by those left out, until a document holds two values of the field.
    for (const mongo::Collection& collection : {assets, indexed}) {
        ASSERT_OK(collection.remove({{"n", 3}}));
        // One document with two values in the index on `trash`, neither of them false: taking off
        // entries instead of documents would subtract it twice from the count of false. The
        // removal took 18 documents, all with `trash` false, so the counts are now 11'382 for
        // false and 601 for true, this one included.
        ASSERT_OK(collection.insert({{"_id", QString(24, 'f')}, {"trash", QVariantList{7, true}}}));
    }
    for (const QVariant& trash : {false, true})
        EXPECT_EQ(indexed.count({{"trash", trash}}).valueOr(-1), assets.count({{"trash", trash}}).valueOr(-2));
}
