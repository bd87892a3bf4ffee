#include "document-server/tests/ServerFixture.h"
#include "platform/Values.h"

using support::errorCode;

TEST_F(DocumentServer, KeepsEveryKindOfValueExactly)
{
    QVariantMap document{{"importdate", 20240305140709251LL},
                         {"name", QString::fromUtf8("Café 🎬\0end", 14)},
                         {"mediainfo", QVariantMap{{"rate", 29.97}, {"_id", mongo::newObjectId()}}},
                         {"tags", QVariantList{"a", true, values::null()}},
                         {"data", QByteArray("\0\1", 2)},
                         {"seen", QDateTime::fromMSecsSinceEpoch(1'000, Qt::UTC)}};
    const auto id = assets.insert(document);
    ASSERT_OK(id);
    document["_id"] = *id;
    EXPECT_EQ(QVariant(**assets.findOne(mongo::byId(id->toUpper()))), QVariant(document));
    EXPECT_EQ(*assets.count({{"importdate", 20240305140709251LL}}), 1);
    EXPECT_EQ(*assets.count({{"importdate", 20240305140709250LL}}), 0);
    EXPECT_EQ(errorCode(assets.insert(document)), mongo::DuplicateKey);
    EXPECT_EQ(errorCode(assets.insert({{"size", QSize(1, 1)}})), mongo::InvalidDocument);
}

TEST_F(DocumentServer, ChangesReachIndexesAndLaterSearches)
{
    ASSERT_OK(assets.createIndex({"tags"}));
    ASSERT_OK(assets.createIndex({"tags"}));
    const auto ids = assets.insertMany(
        {{{"tags", QStringList{"a", "b"}}, {"meta", QVariantMap{{"kept", 1}}}}, {{"tags", QStringList{"b"}}}});
    ASSERT_OK(ids);
    const mongo::Filter first = mongo::byId(ids->front());
    EXPECT_EQ(*assets.count({{"tags", "b"}}), 2);
    EXPECT_EQ(*assets.distinct("tags"), (QVariantList{"a", "b"}));
    EXPECT_EQ(*assets.distinct("_id", first), QVariantList{ids->front()});

    EXPECT_EQ(*assets.updateOne(first, {{"tags", QStringList{"c"}}, {"meta.new.deep", 2}}), 1);
    EXPECT_EQ(*assets.count({{"tags", "b"}}), 1);
    EXPECT_EQ(
        *assets.find({{"tags", "c"}}, {.fields = {"meta.new"}}),
        (QVariantList{QVariantMap{{"_id", ids->front()}, {"meta", QVariantMap{{"new", QVariantMap{{"deep", 2}}}}}}}));
    EXPECT_FALSE(assets.updateOne(first, {{"meta.kept.inside", 1}}));
    EXPECT_EQ(*assets.updateMany({}, {{"trash", true}}), 2);
    ASSERT_OK(assets.updateEach({{first, {{"trash", false}}}}));

    EXPECT_EQ(*assets.remove({{"trash", true}}), 1);
    EXPECT_EQ(*assets.count({{"tags", "b"}}), 0);
    EXPECT_EQ(*assets.count({{"meta.kept", 1}}), 1);
    EXPECT_EQ(*assets.remove(mongo::byIds(*ids)), 1);
    EXPECT_EQ(*assets.count(), 0);
}

TEST_F(DocumentServer, ClientFailsWhileTheServerIsAwayAndThenRecovers)
{
    ASSERT_OK(assets.insert({{"name", "a"}}));
    ASSERT_TRUE(server->stop());
    EXPECT_EQ(errorCode(assets.count()), mongo::Unreachable);
    EXPECT_EQ(errorCode(assets.find({})), mongo::Unreachable);
    start();
    EXPECT_EQ(assets.count().valueOr(-1), 1);
}
