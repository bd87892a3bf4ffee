// Counts and pages that indexes answer, against what a scan of the documents finds, at any share of trash, after
// every kind of change and across starts, including the first start of a catalog made before keys were counted.

#include "document-server/tests/ServerFixture.h"
#include "platform/sqlite/Database.h"

namespace {

/// Tags from a few words, so that keys are shared by many documents, by one, or by none.
QStringList tagsOf(int number)
{
    const QStringList words{"sea", "sand", "surf", "dune"};
    QStringList tags{words[number % 4]};
    if (number % 3 == 0)
        tags << words[(number + 1) % 4];
    if (number % 50 == 7)
        tags << QString("only %1").arg(number);
    return tags;
}

QVariantMap documentOf(int number, bool isTrashed)
{
    return {{"_id", QString("asset %1").arg(number, 4, 10, QChar('0'))},
            {"n", number},
            {"importdate", 10'000 - number},
            {"trash", isTrashed},
            {"tags", tagsOf(number)}};
}

/// What the collection holds, as the test has made it.
struct Model {
    std::map<int, QVariantMap> documents;

    int countWhere(const std::function<bool(const QVariantMap&)>& holds) const
    {
        return int(std::ranges::count_if(documents, [&](const auto& entry) { return holds(entry.second); }));
    }

    /// The numbers of the newest outside the trash.
    QVariantList newestUntrashed(int most) const
    {
        QVariantList numbers;
        for (const auto& [number, document] : documents) { // the newest have the lowest numbers
            if (!document["trash"].toBool() && numbers.size() < most)
                numbers << number;
        }
        return numbers;
    }
};

/// A filter that no index answers, so that the server tests each document.
mongo::Filter scanned(const QString& field, const QVariant& value)
{
    return {{"$nor", QVariantList{QVariantMap{{field, QVariantMap{{"$ne", value}}}}}}};
}

void expectAgreement(const mongo::Collection& assets, const Model& model, const QString& when)
{
    SCOPED_TRACE(when.toStdString());
    for (const bool isTrashed : {false, true}) {
        const int expected =
            model.countWhere([&](const QVariantMap& document) { return document["trash"].toBool() == isTrashed; });
        EXPECT_EQ(assets.count({{"trash", isTrashed}}).valueOr(-1), expected) << "trash " << isTrashed;
        EXPECT_EQ(assets.count(scanned("trash", isTrashed)).valueOr(-1), expected) << "trash " << isTrashed;
    }
    EXPECT_EQ(assets.count().valueOr(-1), int(model.documents.size()));
    for (const QString& tag : {"sea", "surf", "dune", "only 7", "only 57", "never"}) {
        const int expected = model.countWhere(
            [&](const QVariantMap& document) { return document["tags"].toStringList().contains(tag); });
        EXPECT_EQ(assets.count({{"tags", tag}}).valueOr(-1), expected) << tag.toStdString();
        EXPECT_EQ(assets.count(scanned("tags", tag)).valueOr(-1), expected) << tag.toStdString();
    }
    const mongo::FindOptions newest{.limit = 10, .sort = {{"importdate", mongo::Order::Descending}}};
    const auto page = assets.find({{"trash", false}}, newest);
    ASSERT_OK(page);
    QVariantList numbers;
    for (const QVariant& document : *page)
        numbers << document.toMap()["n"];
    EXPECT_EQ(numbers, model.newestUntrashed(10));

    // A later page that also counts its matches, as the catalog server asks: all of them, from the page's snapshot.
    const int untrashed = model.countWhere([](const QVariantMap& document) { return !document["trash"].toBool(); });
    for (const mongo::Filter& filter : {mongo::Filter{{"trash", false}}, scanned("trash", false)}) {
        mongo::FindOptions second = newest;
        second.skip = 10;
        auto cursor = assets.findJson(filter, second, 100, mongo::MatchCount::WithFirstBatch);
        ASSERT_OK(cursor);
        EXPECT_EQ(cursor->matchCount(), untrashed);
        QByteArray json = "[";
        ASSERT_OK(cursor->appendTo(json, 1 << 20));
        numbers.clear();
        for (const QVariant& document : QJsonDocument::fromJson(json + ']').toVariant().toList())
            numbers << document.toMap()["n"];
        EXPECT_EQ(numbers, model.newestUntrashed(20).mid(10));
    }
}

} // namespace

TEST_F(DocumentServer, CountsOfOneValueAgreeWithAScanAtAnyShareOfTrashAndAcrossStarts)
{
    constexpr int kDocuments = 400;
    struct Case {
        QString collection;
        int trashedPercent;
    };
    const std::vector<Case> cases{{"corvix.none", 0}, {"corvix.few", 5}, {"corvix.most", 60}};
    std::map<QString, Model> models;
    const auto collectionOf = [&](const Case& shared) { return server->client.collection(shared.collection); };

    for (const Case& shared : cases) {
        const mongo::Collection assets = collectionOf(shared);
        Model& model = models[shared.collection];
        // The tags' index takes each document as it comes; the others are made from the documents already there.
        ASSERT_OK(assets.createIndex({"tags"}));
        QList<QVariantMap> batch;
        for (int number = 0; number < kDocuments; ++number) {
            model.documents[number] = documentOf(number, number % 100 < shared.trashedPercent);
            batch << model.documents[number];
        }
        ASSERT_OK(assets.insertMany(batch));
        ASSERT_OK(assets.createIndex({"trash"}));
        ASSERT_OK(assets.createCompoundIndex({{"trash"}, {"importdate", mongo::Order::Descending}}));
        expectAgreement(assets, model, shared.collection + " as made");
    }

    int round = 0;
    const auto changeEach = [&](const QString& when) {
        ++round;
        for (const Case& shared : cases) {
            const mongo::Collection assets = collectionOf(shared);
            Model& model = models[shared.collection];
            // Into the trash and out of it, one at a time and many at once.
            ASSERT_EQ(assets.updateMany({{"n", QVariantMap{{"$lt", 30}}}}, {{"trash", true}}).valueOr(-1), 30);
            for (int number = 0; number < 30; ++number)
                model.documents[number]["trash"] = true;
            for (int number = 30; number < kDocuments; number += 7) {
                if (!model.documents.contains(number))
                    continue;
                const bool isTrashed = !model.documents[number]["trash"].toBool();
                ASSERT_EQ(assets.updateOne({{"n", number}}, {{"trash", isTrashed}}).valueOr(-1), 1);
                model.documents[number]["trash"] = isTrashed;
            }
            // Tags that stay, go and come.
            for (int number = 1; number < kDocuments; number += 11) {
                if (!model.documents.contains(number))
                    continue;
                QStringList tags = model.documents[number]["tags"].toStringList();
                tags = QStringList{tags.front(), "dune"};
                ASSERT_EQ(assets.updateOne({{"n", number}}, {{"tags", tags}}).valueOr(-1), 1);
                model.documents[number]["tags"] = tags;
            }
            // Gone, and new ones.
            const int first = 40 + 20 * round;
            ASSERT_EQ(assets.remove({{"n", QVariantMap{{"$gte", first}, {"$lt", first + 20}}}}).valueOr(-1), 20);
            for (int number = first; number < first + 20; ++number)
                model.documents.erase(number);
            const int next = model.documents.rbegin()->first + 1;
            for (int number = next; number < next + 10; ++number) {
                model.documents[number] = documentOf(number, number % 2 == 0);
                ASSERT_OK(assets.insert(model.documents[number]));
            }
            expectAgreement(assets, model, shared.collection + ' ' + when);
        }
    };
    changeEach("after changes");

    // Stopped, changed in the files while stopped, and started again.
    const auto restart = [&](const QString& sql) {
        server->client.shutdown();
        ASSERT_TRUE(server->process->wait(30s));
        server.reset();
        if (!sql.isEmpty()) {
            auto database = sqlite::Database::open(folder + "/documents.sqlite");
            ASSERT_OK(database);
            ASSERT_OK((*database)->executeScript(sql));
        }
        start();
        for (const Case& shared : cases)
            expectAgreement(collectionOf(shared), models[shared.collection], shared.collection + " after " + sql);
    };
    restart({});
    // A catalog made before keys were counted.
    restart("DROP TABLE key_counts; ALTER TABLE indexes DROP COLUMN counted;"
            "ALTER TABLE collections DROP COLUMN counted_revision");
    changeEach("after changes to the catalog made before");
    // Another program's change, which moves the revision and leaves the kept numbers wrong.
    restart("UPDATE key_counts SET entries = entries + 3; UPDATE collections SET revision = revision + 1");
    changeEach("after changes once more");
}

TEST_F(DocumentServer, ABatchOfInsertsCountsTheKeysThatItAddsTo)
{
    const mongo::Collection clips = server->client.collection("corvix.clips");
    ASSERT_OK(clips.createIndex({"tags"}));
    const auto clip = [](int number, const QStringList& tags) {
        return QVariantMap{{"_id", QString("clip %1").arg(number)}, {"tags", tags}};
    };
    ASSERT_OK(clips.insertMany({clip(1, {"one before"}), clip(2, {"two before"}), clip(3, {"two before"})}));
    // The last has an _id that is taken, so that the batch stops there and its own tags are never counted.
    const Result<QStringList> batch =
        clips.insertMany({clip(4, {"none before", "one before"}), clip(5, {"none before", "two before"}),
                          clip(6, {"none before", "one before", "alone"}), clip(1, {"refused"})});
    EXPECT_FALSE(batch);
    const std::map<QString, int> expected{
        {"none before", 3}, {"one before", 3}, {"two before", 3}, {"alone", 1}, {"refused", 0}};
    for (const auto& [tag, count] : expected) {
        EXPECT_EQ(clips.count({{"tags", tag}}).valueOr(-1), count) << tag.toStdString();
        EXPECT_EQ(clips.count(scanned("tags", tag)).valueOr(-1), count) << tag.toStdString();
    }
    ASSERT_OK(clips.remove({{"_id", "clip 4"}}));
    EXPECT_EQ(clips.count({{"tags", "one before"}}).valueOr(-1), 2);
}
