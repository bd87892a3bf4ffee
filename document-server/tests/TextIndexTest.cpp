// The text index: what it folds, what it reads out of a pattern, and that searches give the same answers with it.

#include "document-server/storage/TextIndex.h"
#include "document-server/tests/ServerFixture.h"
#include "platform/Files.h"
#include "platform/Values.h"
#include "platform/predicate/TextMatching.h"
#include "platform/sqlite/Database.h"

using namespace docserver;

namespace {

QVariantMap regex(const QString& pattern, const QString& options = {})
{
    return {{"$regex", pattern}, {"$options", options}};
}

/// The names of the matches, sorted.
QStringList namesOf(const Result<QVariantList>& documents)
{
    QStringList names;
    for (const QVariant& document : documents.valueOr({}))
        names << document.toMap().value("name").toString();
    names.sort();
    return documents ? names : QStringList{documents.error().description};
}

/// Documents named "<word> <n>", with a text index of their names and an ordered one of their numbers.
/// A search of the search field's kind: the text in any of the fields, without regard to case.
mongo::Filter searched(const QString& text, bool withoutMarks, const QStringList& fields)
{
    QVariantList any;
    for (const QString& field : fields)
        any << QVariantMap{
            {field, regex(predicates::textPattern(text, predicates::Anchoring::Anywhere, withoutMarks), "i")}};
    return mongo::Filter{{"$or", any}};
}

void fillNumbered(const mongo::Collection& collection, const QString& word, int count)
{
    for (int number = 0; number < count; ++number)
        ASSERT_OK(collection.insert({{"name", QString("%1 %2").arg(word).arg(number)}, {"n", number}}));
    ASSERT_OK(collection.createTextIndex("search_text", {"name"}));
    ASSERT_OK(collection.createIndex({"n"}));
}

} // namespace

TEST(TextFolding, DropsCaseAndAccentsCharacterByCharacter)
{
    const std::pair<const char*, const char*> cases[] = {
        {"Kestrel", "kestrel"},
        {"CAFÉ crème", "cafe creme"},
        {"Ærø", "ærø"},
        {"ÅNGSTRÖM", "angstrom"},
        {"\u212A", "k"}, // the kelvin sign, which a case-free pattern takes for k
        {"日本", "日本"},
        {"a\x1f"
         "b",
         "a\x1f"
         "b"},
    };
    for (const auto& [text, folded] : cases)
        EXPECT_EQ(text::fold(text), folded) << text;
}

TEST(TextFolding, KeepsOnlyTheTextsThatEveryMatchHolds)
{
    using Texts = std::vector<std::string>;
    const std::tuple<const char*, const char*, Texts> cases[] = {
        {"kestrel", "", {"kestrel"}},
        {"KESTREL", "i", {"kestrel"}},
        {R"(\(draft\)\+ cut)", "", {"(draft)+ cut"}},
        {R"(\Abeach)", "", {"beach"}},
        {R"(sunset\z)", "", {"sunset"}},
        {"caf[eéÉ] noir", "", {"cafe noir"}},
        {R"(\Ac\p{Mn}*a\p{Mn}*f\p{Mn}*[eéè]\p{Mn}*)", "i", {"cafe"}}, // letters with any accents
        {R"(ab\p{Mn}+cd)", "", {}},
        {"caf[a-e]s", "", {"caf"}}, // a range folds to no one letter
        {"sea.gull", "", {"sea", "gull"}},
        {"abcd?ef", "", {"abc"}},
        {"abc+def", "", {"abc", "def"}},
        {"ab*?cdef", "", {"cdef"}},
        {"x{2,3}yzw", "", {"yzw"}},
        {R"(\Qa.b*c\E)", "", {"a.b*c"}},
        {R"(one\x00two)", "", {std::string("one\0two", 7)}},
        {"ab", "", {}},
        {"kes|trel", "", {}},
        {"(kestrel)?", "", {}},
        {R"(\A(?s:kestrel)\z)", "", {}},
        {"kestrel", "x", {}},
        {R"(\d\d\d)", "", {}},
        {R"(\pLabc)", "", {}},
    };
    for (const auto& [source, options, expected] : cases) {
        const auto pattern = Pattern::compile(source, options);
        ASSERT_OK(pattern);
        EXPECT_EQ(text::requiredTexts(*pattern), expected) << source;
    }
}

TEST_F(DocumentServer, TextSearchesAgreeWithAndWithoutTheTextIndex)
{
    const QList<QVariantMap> documents = {
        {{"name", "Kestrel over the harbour"}, {"tags", QVariantList{"bird", "sea"}}, {"trash", false}},
        {{"name", "kestrel.mov"}, {"tags", QVariantList{}}, {"trash", true}},
        {{"name", "Café crème"}, {"tags", "Morning"}, {"trash", false}},
        {{"name", "CAFE"}, {"tags", QVariantList{"Kestrels", 7}}, {"trash", false}},
        {{"name", "sun"}, {"trash", false}},
        {{"name", "Cafe\u0301 noir"}, {"trash", false}}, // an accent of its own, after the letter
        {{"name", 42}, {"tags", QVariantList{QVariantList{"kestrel"}}}},
    };
    const mongo::Collection indexed = client.collection("corvix.indexed");
    ASSERT_OK(assets.insertMany(documents));
    ASSERT_OK(indexed.insertMany(documents));
    ASSERT_OK(indexed.createIndex({"trash"}));
    ASSERT_OK(indexed.createTextIndex("search_text", {"name", "tags", "fileext"}));
    ASSERT_OK(indexed.createTextIndex("search_text", {"name", "tags", "fileext"})); // asked again, as at each launch

    std::pair<mongo::Filter, QStringList> cases[] = {
        {{{"name", regex("kestrel")}}, {"kestrel.mov"}},
        {{{"name", regex("kestrel", "i")}}, {"Kestrel over the harbour", "kestrel.mov"}},
        {{{"name", regex("caf[eé]", "i")}}, {"CAFE", "Cafe\u0301 noir", "Café crème"}},
        {{{"name", regex("Café")}}, {"Café crème"}},
        {{{"name", regex("c\\p{Mn}*a\\p{Mn}*f\\p{Mn}*[eé]\\p{Mn}*", "i")}}, {"CAFE", "Cafe\u0301 noir", "Café crème"}},
        {{{"name", regex("café")}}, {}},
        {{{"name", regex("un")}}, {"sun"}}, // too short for the index
        {{{"name", regex("l\\.mov\\z")}}, {"kestrel.mov"}},
        {{{"tags", regex("KESTREL", "i")}}, {"42", "CAFE"}},
        {{{"tags", regex("morning", "i")}}, {"Café crème"}},
        {{{"$or",
           QVariantList{QVariantMap{{"name", regex("kestrel", "i")}}, QVariantMap{{"tags", regex("kestrel", "i")}}}},
          {"trash", false}},
         {"CAFE", "Kestrel over the harbour"}},
        {{{"$or", QVariantList{QVariantMap{{"name", regex("harbour")}}, QVariantMap{{"filename", regex("harbour")}}}}},
         {"Kestrel over the harbour"}}, // a field that the index lacks: read every document
    };
    const auto check = [&](const char* round) {
        for (const auto& [filter, expected] : cases) {
            SCOPED_TRACE(round +
                         (" " + QJsonDocument::fromVariant(filter).toJson(QJsonDocument::Compact)).toStdString());
            EXPECT_EQ(namesOf(assets.find(filter)), expected);
            EXPECT_EQ(namesOf(indexed.find(filter)), expected);
            EXPECT_EQ(indexed.count(filter).valueOr(-1), expected.size());
        }
    };
    check("as stored");

    // Changes reach the index: an old name is no longer found, and a new one is.
    for (const mongo::Collection& collection : {assets, indexed}) {
        ASSERT_OK(collection.updateOne({{"name", "sun"}}, {{"name", "Harbour at dawn"}}));
        ASSERT_OK(collection.remove({{"name", "CAFE"}}));
        ASSERT_OK(collection.insert({{"name", "CAFE"}, {"tags", QVariantList{"Kestrels", 7}}, {"trash", false}}));
    }
    EXPECT_EQ(namesOf(indexed.find({{"name", regex("harbour", "i")}})),
              (QStringList{"Harbour at dawn", "Kestrel over the harbour"}));
    EXPECT_EQ(indexed.count({{"name", regex("sun")}}).valueOr(-1), 0);
    for (auto& [filter, expected] : cases) {
        if (filter == mongo::Filter{{"name", regex("un")}})
            expected.clear(); // "sun" is gone
    }
    check("after changes");
}

TEST_F(DocumentServer, SearchesOfTheSearchFieldAgreeWithTheirPatternsAfterEveryKindOfChange)
{
    // The search field's own searches, decided by the folded columns: ASCII rows, and loose ones that are not.
    const QList<QVariantMap> documents = {
        {{"name", "Sunset over the bay"}, {"tags", QVariantList{"beach", "Gold"}}, {"trash", false}},
        {{"name", "SUNSET.mov"}, {"fileext", "mov"}, {"trash", true}},
        {{"name", "Café at dawn"}, {"tags", "harbour"}, {"trash", false}},
        {{"name", "Cafe\u0301 noir"}, {"trash", false}},
        {{"name", "\u0130stanbul"}, {"importfrompath", "/media/sun"}, {"trash", false}}, // a dotted capital I
        {{"name", "\u212Aite"}, {"trash", false}},                                       // the kelvin sign
        {{"name", 7}, {"tags", QVariantList{"a", QVariantList{"sun"}}}, {"trash", false}},
        {{"name", "plain"}, {"importfrompath", "/media/Studio B"}, {"trash", false}},
        // Every trigram of "sunset", but never the word in one value.
        {{"name", "Setting sun"}, {"tags", QVariantList{"suns", "et"}}, {"trash", false}},
        {{"name", "Sun"}, {"tags", "set"}, {"importfrompath", "/sun/set"}, {"trash", false}},
        // The trigrams that cover "kestrel" (kes, str, rel) and "aaaa" (aaa twice), each at the wrong distance
        // from the first, or in another value or field; the words themselves, once at a value's very end, and once
        // only in a field that a search of the names leaves out.
        {{"name", "kes strel"},
         {"tags", QVariantList{"kestre", "strel", "Kestrel"}},
         {"fileext", "rel"},
         {"trash", false}},
        {{"name", "Nest of a KESTREL"}, {"tags", QVariantList{"aaa", "aaa"}}, {"trash", false}},
        {{"name", "aaa aaa"}, {"importfrompath", "/aa/aaaa"}, {"trash", false}},
    };
    // The fields in one text index, as the catalog makes it, and in two, as it made them before.
    const mongo::Collection indexed = client.collection("corvix.indexed");
    const mongo::Collection split = client.collection("corvix.split");
    ASSERT_OK(assets.insertMany(documents));
    for (const mongo::Collection& collection : {indexed, split}) {
        ASSERT_OK(collection.insertMany(documents));
        ASSERT_OK(collection.createIndex({"trash"}));
    }
    ASSERT_OK(indexed.createTextIndex("search_texts", {"name", "tags", "fileext", "importfrompath"}));
    ASSERT_OK(split.createTextIndex("search_text", {"name", "tags", "fileext"}));
    ASSERT_OK(split.createTextIndex("search_text_importfrompath", {"importfrompath"}));

    const QStringList all{"name", "tags", "fileext", "importfrompath"};
    std::vector<mongo::Filter> filters;
    for (const QString text : {"s", "SU", "sun", "Sunset", "cafe", "é", "i", "I", "k", "st", "b", "a", "\"", "o b",
                               "Kestrel", "aaaa", "aaa"}) {
        for (const bool withoutMarks : {true, false}) {
            filters.push_back(searched(text, withoutMarks, all));
            filters.push_back(searched(text, withoutMarks, {"name"}));
            mongo::Filter outside = searched(text, withoutMarks, all);
            outside["trash"] = false;
            filters.push_back(outside);
        }
    }
    const auto check = [&](const char* round) {
        for (const mongo::Filter& filter : filters) {
            SCOPED_TRACE(round +
                         (" " + QJsonDocument::fromVariant(filter).toJson(QJsonDocument::Compact)).toStdString());
            const QStringList expected = namesOf(assets.find(filter));
            for (const mongo::Collection& collection : {indexed, split}) {
                EXPECT_EQ(namesOf(collection.find(filter)), expected);
                EXPECT_EQ(collection.count(filter).valueOr(-1), expected.size());
            }
        }
    };
    check("as stored");

    for (const mongo::Collection& collection : {assets, indexed, split}) {
        ASSERT_OK(collection.updateOne({{"name", "plain"}}, {{"name", "Sunny K\u00f8ge"}}));  // becomes loose
        ASSERT_OK(collection.updateOne({{"name", "\u0130stanbul"}}, {{"name", "Istanbul"}})); // and plain again
        ASSERT_OK(collection.updateOne({{"name", "Café at dawn"}}, {{"trash", true}}));       // to the trash
        ASSERT_OK(collection.remove({{"name", "SUNSET.mov"}}));
    }
    EXPECT_EQ(namesOf(indexed.find(searched("sun", true, all))),
              (QStringList{"Istanbul", "Setting sun", "Sun", "Sunny K\u00f8ge", "Sunset over the bay"}));
    check("after changes");
}

TEST_F(DocumentServer, AWordThatManyAssetsHoldIsFoundAsExactlyAsARareOne)
{
    // Enough of each kind that a word of the search field is common, and found by walking each trigram's list.
    const QList<QVariantMap> kinds = {
        {{"name", "Sunset"}},                                      // the whole value
        {{"name", "Sunset at the bay"}},                           // at its start
        {{"name", "sunset after sunset"}},                         // twice in one value
        {{"name", "Bay at SUNSET"}},                               // at its end, in capitals
        {{"name", "ssunsett"}},                                    // inside a longer word
        {{"tags", QVariantList{"gold", "sunSet"}}},                // in the last of a list
        {{"importfrompath", "/media/sunset/a.mov"}},               // in the path alone
        {{"name", "Sun"}, {"tags", QVariantList{"set"}}},          // across fields
        {{"tags", QVariantList{"sun", "set", "suns", "et"}}},      // across values of one field
        {{"name", "sun set"}, {"importfrompath", "/sun/set/uns"}}, // apart in one value
        {{"name", "Setting sun"}},                                 // in the other order
        {{"name", "Sùnset"}},                                      // with an accent, loose
        {{"name", "Sunse"}, {"fileext", "t"}},                     // all but its last letter
        {{"name", "aaaa"}, {"tags", QVariantList{"aaa", "aaa"}}},  // a trigram twice, and apart
        // Far from a part of it, where the index writes the distance between their places in more than one byte.
        {{"name", "sun " + QString(300, 'x') + " sunset"}},
    };
    QList<QVariantMap> documents;
    for (int number = 0; number < 3'900; ++number) {
        QVariantMap document = kinds[number % kinds.size()];
        document["n"] = number;
        document["trash"] = number % 7 == 0;
        document.insert("name", document.value("name", "plain").toString() + " " + QString::number(number % 3));
        documents << document;
    }
    const mongo::Collection indexed = client.collection("corvix.indexed");
    for (const mongo::Collection& collection : {assets, indexed})
        ASSERT_OK(collection.insertMany(documents));
    ASSERT_OK(indexed.createIndex({"trash"}));
    ASSERT_OK(indexed.createTextIndex("search_texts", {"name", "tags", "fileext", "importfrompath"}));

    const auto numbersOf = [](const Result<QVariantList>& documents) {
        QList<qint64> numbers;
        for (const QVariant& document : documents.valueOr({}))
            numbers << document.toMap().value("n").toLongLong();
        std::ranges::sort(numbers);
        return numbers;
    };
    const QStringList all{"name", "tags", "fileext", "importfrompath"};
    const auto check = [&](const char* round) {
        for (const QString text : {"Sunset", "sunset", "SUN", "unse", "aaaa", "Sùnset", "sunset AT"}) {
            for (const QStringList& fields : {all, QStringList{"name", "tags"}}) {
                mongo::Filter outside = searched(text, true, fields);
                outside["trash"] = false;
                for (const mongo::Filter& filter :
                     {searched(text, true, fields), searched(text, false, fields), outside}) {
                    SCOPED_TRACE(
                        round +
                        (" " + QJsonDocument::fromVariant(filter).toJson(QJsonDocument::Compact)).toStdString());
                    const QList<qint64> expected = numbersOf(assets.find(filter));
                    EXPECT_EQ(numbersOf(indexed.find(filter)), expected);
                    EXPECT_EQ(indexed.count(filter).valueOr(-1), expected.size());
                }
            }
        }
    };
    check("as stored");
    ASSERT_GT(assets.count(searched("sunset", true, all)).valueOr(0), 1'000) << "the word is not common";

    // Changes to the rows of every kind, each a transaction of its own, as the catalog's are.
    for (const mongo::Collection& collection : {assets, indexed}) {
        for (int number = 0; number < 26; ++number)
            ASSERT_OK(collection.updateOne({{"n", number}}, {{"name", "SUNSET " + QString::number(number)}}));
        ASSERT_OK(collection.updateOne({{"n", 40}}, {{"tags", QVariantList{"sunset"}}}));
        ASSERT_OK(collection.remove({{"n", 41}}));
    }
    check("after changes");
}

TEST_F(DocumentServer, ACommonWordOutsideTheTrashAgreesWithAScanAtAnyShareOfTrash)
{
    // A common word's rows outside the trash are met with those in the trash, read while its trigrams are walked: at
    // 60 %, more of them than hold the word, so that read stops short and the trash is taken out the other way.
    for (const int trashedInTwenty : {0, 1, 12}) {
        SCOPED_TRACE(trashedInTwenty);
        QList<QVariantMap> documents;
        for (int number = 0; number < 2'400; ++number) {
            QVariantMap document{{"name", QString("%1 %2").arg(number % 2 == 0 ? "Sunset" : "Beach").arg(number)},
                                 {"tags", QVariantList{number % 80 == 1 ? "kestrel" : "bay"}},
                                 {"n", number},
                                 {"trash", number % 20 < trashedInTwenty}};
            if (number % 97 == 5)
                document.remove("trash"); // neither in the trash nor out of it
            else if (number % 89 == 7)
                document["trash"] = values::null();
            documents << document;
        }
        const mongo::Collection scanned = client.collection(QString("corvix.scanned%1").arg(trashedInTwenty));
        const mongo::Collection indexed = client.collection(QString("corvix.indexed%1").arg(trashedInTwenty));
        for (const mongo::Collection& collection : {scanned, indexed})
            ASSERT_OK(collection.insertMany(documents));
        ASSERT_OK(indexed.createIndex({"trash"}));
        ASSERT_OK(indexed.createIndex({"n"}));
        ASSERT_OK(indexed.createTextIndex("search_texts", {"name", "tags"}));

        for (const QString word : {"sunset", "kestrel"}) {
            mongo::Filter filter = searched(word, true, {"name", "tags"});
            filter["trash"] = false;
            SCOPED_TRACE(word.toStdString());
            for (const mongo::FindOptions& options :
                 {mongo::FindOptions{}, mongo::FindOptions{.limit = 100, .sort = {{"n", mongo::Order::Descending}}}})
                EXPECT_EQ(namesOf(indexed.find(filter, options)), namesOf(scanned.find(filter, options)));
            EXPECT_EQ(indexed.count(filter).valueOr(-1), scanned.count(filter).valueOr(-2));
        }
    }
}

TEST_F(DocumentServer, WritesGoOnWhileATextIndexIsBuiltAndItEndsWithAllOfThem)
{
    QList<QVariantMap> documents;
    for (int number = 0; number < 20'000; ++number)
        documents << QVariantMap{{"name", QString("Clip %1 %2").arg(number).arg(number % 7 ? "dusk" : "Dawn")},
                                 {"n", number}};
    ASSERT_OK(assets.insertMany(documents));

    std::atomic_bool isBuilt = false;
    std::jthread builder([&] {
        EXPECT_OK(client.collection("corvix.assets").createTextIndex("search_text", {"name"}));
        isBuilt = true;
    });
    // A search that the index would decide, and the same one that only the documents can.
    const mongo::Filter dawn{{"name", regex("dawn", "i")}};
    const mongo::Filter scanned{
        {"$nor",
         QVariantList{QVariantMap{
             {"name", QVariantMap{{"$not", QRegularExpression("dawn", QRegularExpression::CaseInsensitiveOption)}}}}}}};
    int answeredMeanwhile = 0;
    for (int number = 0; !isBuilt; ++number) {
        ASSERT_OK(assets.updateOne({{"n", number * 7 + 1}}, {{"name", QString("Renamed at dawn %1").arg(number)}}));
        ASSERT_OK(assets.remove({{"n", 19'999 - number * 7}}));
        ASSERT_OK(assets.insert({{"name", QString("DAWN again %1").arg(number)}, {"n", 100'000 + number}}));
        EXPECT_EQ(assets.count(dawn).valueOr(-1), assets.count(scanned).valueOr(-2)) << "a half-built index was used";
        answeredMeanwhile += !isBuilt;
    }
    builder.join();
    EXPECT_GT(answeredMeanwhile, 2) << "the writes waited for the whole build";
    EXPECT_EQ(namesOf(assets.find(dawn)), namesOf(assets.find(scanned)));
    EXPECT_EQ(assets.indexNames()->size(), 2);
}

TEST_F(DocumentServer, ATextIndexEndsAsOneSegmentAfterItsBuildOrAfterAStart)
{
    // Three steps of the build, each of which leaves a segment of its own.
    QList<QVariantMap> documents;
    for (int number = 0; number < 5'000; ++number)
        documents << QVariantMap{{"name", QString("Clip %1").arg(number)}, {"n", number}};
    ASSERT_OK(assets.insertMany(documents));
    ASSERT_OK(assets.createTextIndex("search_text", {"name"}));

    // FTS5 finds nothing to merge in an index of one segment, and tells of work by two changes or more.
    const auto segmentsToMerge = [&](const QString& change = {}) -> qint64 {
        server->client.shutdown();
        EXPECT_TRUE(server->process->wait(30s));
        auto database = sqlite::Database::open(folder + "/documents.sqlite");
        EXPECT_OK(database);
        const auto changes = [&] { return (*database)->scalar("SELECT total_changes()").valueOr(-1).toLongLong(); };
        EXPECT_OK((*database)->executeScript("BEGIN"));
        const qint64 before = changes();
        EXPECT_OK((*database)->execute("INSERT INTO index_2 (index_2, rank) VALUES ('merge', -1)"));
        const qint64 merged = changes() - before;
        EXPECT_OK((*database)->executeScript("ROLLBACK"));
        if (!change.isEmpty())
            EXPECT_OK((*database)->executeScript(change));
        database->reset();
        start();
        return merged;
    };
    EXPECT_LT(segmentsToMerge(), 2);

    // Renames, each a transaction, leave segments of their own, and a catalog of an earlier version never had them
    // merged: a start merges them.
    mongo::Collection assets = server->client.collection("corvix.assets");
    for (int number = 0; number < 6; ++number)
        ASSERT_OK(assets.updateOne({{"n", number}}, {{"name", QString("Renamed %1").arg(number)}}));
    EXPECT_GE(segmentsToMerge("ALTER TABLE indexes DROP COLUMN merged"), 2);
    assets = server->client.collection("corvix.assets");
    const auto isMerged = [&] {
        auto database = sqlite::Database::open(folder + "/documents.sqlite");
        return database && (*database)->scalar("SELECT merged FROM indexes WHERE id = 2").valueOr(0).toInt() == 2;
    };
    EXPECT_TRUE(support::waitUntil(isMerged));
    EXPECT_EQ(namesOf(assets.find({{"name", regex("RENAMED", "i")}})).size(), 6);
    EXPECT_EQ(namesOf(assets.find({{"name", regex("CLIP 4999", "i")}})), QStringList{"Clip 4999"});
    EXPECT_LT(segmentsToMerge(), 2);
}

TEST_F(DocumentServer, RebuildsAMissingOrDamagedIndexInsteadOfTrustingIt)
{
    fillNumbered(assets, "Kestrel", 50);
    const mongo::Filter kestrels{{"name", regex("kestrel", "i")}};
    ASSERT_EQ(assets.count(kestrels).valueOr(-1), 50);

    const auto damage = [&](const QString& sql) {
        server->client.shutdown();
        ASSERT_TRUE(server->process->wait(30s));
        auto database = sqlite::Database::open(folder + "/documents.sqlite");
        ASSERT_OK(database);
        ASSERT_OK((*database)->executeScript(sql));
        database->reset();
        start();
    };
    // The text index (the second made) lost rows, and the ordered one (the third) its table.
    damage("DELETE FROM index_2 WHERE rowid > 10; DROP TABLE index_3");
    mongo::Collection assets = server->client.collection("corvix.assets"); // the old connections went with the server
    EXPECT_EQ(assets.count(kestrels).valueOr(-1), 50);
    EXPECT_EQ(assets.count({{"n", QVariantMap{{"$gte", 40}}}}).valueOr(-1), 10);
    EXPECT_EQ(*assets.indexNames(), QStringList{"_id_"});

    ASSERT_OK(assets.createTextIndex("search_text", {"name"}));
    ASSERT_OK(assets.createIndex({"n"}));
    EXPECT_EQ(assets.indexNames()->size(), 3);
    EXPECT_EQ(assets.count(kestrels).valueOr(-1), 50);

    // The documents are counted by every change, and the next start finds the indexes whole.
    ASSERT_EQ(assets.remove({{"n", QVariantMap{{"$lt", 5}}}}).valueOr(-1), 5);
    ASSERT_OK(assets.insert({{"name", "Kestrel again"}, {"n", 50}}));
    damage("SELECT 1");
    assets = server->client.collection("corvix.assets");
    EXPECT_EQ(assets.indexNames()->size(), 3);
    EXPECT_EQ(assets.count(kestrels).valueOr(-1), 46);

    // A catalog from before compound keys and text indexes still opens, whole.
    damage("ALTER TABLE indexes DROP COLUMN keyed; ALTER TABLE collections DROP COLUMN documents");
    assets = server->client.collection("corvix.assets");
    EXPECT_EQ(assets.count(kestrels).valueOr(-1), 46);
    EXPECT_EQ(assets.indexNames()->size(), 3) << "none of them is damaged";
    EXPECT_EQ(assets.find({}, {.limit = 3, .sort = {{"n", mongo::Order::Descending}}})->value(0).toMap().value("n"),
              50);

    // A text index that can't tell its loose rows is made again.
    damage("DROP TABLE index_2_loose");
    assets = server->client.collection("corvix.assets");
    EXPECT_EQ(assets.indexNames()->size(), 2);
    EXPECT_EQ(assets.count(kestrels).valueOr(-1), 46);
    ASSERT_OK(assets.createTextIndex("search_text", {"name"}));
    EXPECT_EQ(assets.count(kestrels).valueOr(-1), 46);
}

TEST_F(DocumentServer, DropsAnIndexByNameAndSearchesGoOnWithoutIt)
{
    fillNumbered(assets, "Sunset", 30);
    const mongo::Filter sunsets{{"name", regex("sunset", "i")}};

    ASSERT_OK(assets.dropIndex("search_text"));
    EXPECT_EQ(*assets.indexNames(), (QStringList{"_id_", "n_1"}));
    EXPECT_EQ(assets.count(sunsets).valueOr(-1), 30);
    ASSERT_OK(assets.insert({{"name", "Sunset again"}, {"n", 30}}));

    // Made again under the same name, it holds the documents as they are now.
    ASSERT_OK(assets.createTextIndex("search_text", {"name"}));
    EXPECT_EQ(assets.count(sunsets).valueOr(-1), 31);
    EXPECT_EQ(assets.count({{"n", QVariantMap{{"$gte", 25}}}}).valueOr(-1), 6);

    EXPECT_EQ(support::errorCode(assets.dropIndex("search_text_importfrompath")), 27);
    EXPECT_EQ(support::errorCode(assets.dropIndex("_id_")), 72);
    EXPECT_EQ(support::errorCode(client.collection("corvix.none").dropIndex("n_1")), 26);
    EXPECT_EQ(assets.indexNames()->size(), 3);
}
