#include "document-server/tests/ServerFixture.h"
#include "platform/Values.h"

using support::errorCode;

TEST_F(DocumentServer, KeepsEveryKindOfValueExactly)
{
    QVariantMap document{{"importdate", 20240305140709251LL},
                         {"name", QString::fromUtf8("Café 🎬\0end", 14)},
                         {"plain", QString::fromLatin1("plain\0end", 9)},
                         {"long", QString(300, 'l')},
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
    // A page that counts its matches, on a connection that has learnt what its server can do before it went.
    const auto countedPage = [&] { return assets.findJson({}, {.limit = 10}, 100, mongo::MatchCount::WithFirstBatch); };
    ASSERT_OK(assets.insert({{"name", "a"}}));
    ASSERT_OK(countedPage());
    ASSERT_TRUE(server->stop());
    EXPECT_EQ(errorCode(assets.count()), mongo::Unreachable);
    EXPECT_EQ(errorCode(assets.find({})), mongo::Unreachable);
    EXPECT_EQ(errorCode(countedPage()), mongo::Unreachable);
    start();
    EXPECT_EQ(assets.count().valueOr(-1), 1);
    const auto page = countedPage();
    ASSERT_OK(page);
    EXPECT_EQ(page->matchCount(), 1);
}

// The work set aside for a reply runs once, on the thread that sent the command, before its reply is read, and not
// for the commands after it. (Every test here reads its replies from the socket below the driver's buffer.)
TEST_F(DocumentServer, RunsTheWorkSetAsideForAReplyOnceBeforeReadingIt)
{
    ASSERT_OK(assets.insert({{"name", "a"}}));
    const qint64 stored = assets.count().valueOr(-1);
    struct Runs {
        int count = 0;
        std::thread::id thread;
    } runs;
    const auto note = [](void* context) {
        auto& runs = *static_cast<Runs*>(context);
        ++runs.count;
        runs.thread = std::this_thread::get_id();
    };
    {
        const mongo::WhileAwaitingReply work(note, &runs);
        EXPECT_EQ(runs.count, 0);
        EXPECT_EQ(assets.count().valueOr(-1), stored);
        EXPECT_EQ(runs.count, 1);
        EXPECT_EQ(runs.thread, std::this_thread::get_id());
        EXPECT_EQ(assets.count().valueOr(-1), stored);
    }
    {
        const mongo::WhileAwaitingReply unused(note, &runs);
    }
    EXPECT_EQ(assets.count().valueOr(-1), stored);
    EXPECT_EQ(runs.count, 1);
}

// A reader keeps what it learnt of earlier documents: the keys, their order and short texts. Documents that differ
// from the ones before in each of those ways must still read back as they were stored.
TEST_F(DocumentServer, ReadsBackDocumentsThatDifferFromTheOnesBefore)
{
    QVariantMap wide;
    for (int field = 0; field < 70; ++field)
        wide[QString("field%1").arg(field, 2, 10, QChar('0'))] = field;
    QVariantMap crowded; // More keys than a reader keeps.
    for (int field = 0; field < 5'000; ++field)
        crowded[QString("key%1").arg(field)] = field;
    const QString longKey = QString(60, 'k');
    const QList<QVariantMap> documents{
        {{"order", 0}, {"name", "clip"}, {"type", "mov"}, {"info", QVariantMap{{"codec", "H.264"}, {"rate", 25}}}},
        {{"order", 1}, {"name", "clip"}, {"type", "wav"}, {"info", QVariantMap{{"codec", "H.264"}, {"rate", 50}}}},
        {{"order", 2}, {"name", "clip"}, {"rating", 1}, {"info", QVariantMap{{"codec", "PCM"}}}},
        {{"order", 3}, {"name", 7}, {"rating", 2}, {"type", "movie"}, {"info", QVariantMap{}}},
        {{"order", 4}, {"name", QString(40, 'x')}, {"type", QVariantList{"mov", "mov"}}, {longKey, longKey}},
        {{"order", 5}, {"name", QString(40, 'x')}, {longKey, "short"}, {"wide", wide}},
        {{"order", 6}, {"crowded", crowded}, {"name", "clip"}},
        {{"order", 7}, {"name", "clip"}, {"unkept", "after the crowd"}, {"type", "mov"}},
    };
    const auto ids = assets.insertMany(documents);
    ASSERT_OK(ids);
    // A key set later is stored after the others, out of their order.
    const mongo::Filter last = mongo::byId(ids->back());
    ASSERT_OK(assets.updateOne(last, {{"aardvark", "set later"}, {"info.b", 1}, {"info.a", 2}}));

    QVariantList expected;
    for (qsizetype i = 0; i < documents.size(); ++i) {
        QVariantMap document = documents[i];
        document["_id"] = ids->at(i);
        expected << document;
    }
    QVariantMap changed = expected.back().toMap();
    changed["aardvark"] = "set later";
    changed["info"] = QVariantMap{{"a", 2}, {"b", 1}};
    expected.back() = changed;

    // Twice, as the second reading starts from what the first has learnt; then in the other order.
    for (const mongo::Order order : {mongo::Order::Ascending, mongo::Order::Ascending, mongo::Order::Descending}) {
        const auto found = assets.find({}, {.sort = {{"order", order}}});
        ASSERT_OK(found);
        QVariantList wanted = expected;
        if (order == mongo::Order::Descending)
            std::ranges::reverse(wanted);
        EXPECT_EQ(*found, wanted);
    }
}

TEST_F(DocumentServer, PagesReadAheadKeepEachDocumentWholeAsTheirBlocksAreUsedAgain)
{
    // Many batches of small documents whose sizes rise and fall, so that a block that held a document is filled again
    // with one larger or smaller than it, and the reading runs ahead of the writing by many documents at a time.
    constexpr int kCount = 3'000;
    constexpr int kSizes[] = {3, 2'000, 40, 700, 9'000, 1};
    QList<QVariantMap> documents;
    for (int number = 0; number < kCount; ++number)
        documents << QVariantMap{{"_id", number},
                                 {"pad", QString(kSizes[number % std::size(kSizes)], QChar('a' + number % 26))}};
    ASSERT_OK(assets.insertMany(documents));

    // The count asked for too makes the cursor from the first reply, whose later batches come as the driver's own.
    for (const auto& [limit, count] :
         {std::pair{qint64(0), mongo::MatchCount::Unwanted}, std::pair{qint64(2'500), mongo::MatchCount::Unwanted},
          std::pair{qint64(0), mongo::MatchCount::WithFirstBatch},
          std::pair{qint64(2'500), mongo::MatchCount::WithFirstBatch}}) {
        SCOPED_TRACE(limit);
        SCOPED_TRACE(count == mongo::MatchCount::WithFirstBatch ? "counted" : "not counted");
        auto cursor =
            assets.findJson({}, {.limit = limit, .sort = mongo::SortKey{"_id", mongo::Order::Ascending}}, 100, count);
        ASSERT_OK(cursor);
        EXPECT_EQ(cursor->matchCount(),
                  count == mongo::MatchCount::WithFirstBatch ? std::optional<qint64>(kCount) : std::nullopt);
        QByteArray json = "[";
        for (Result<bool> more = true; *more;) {
            more = cursor->appendTo(json, 4'096); // small pieces: the writing waits on the reading and the other way
            ASSERT_OK(more);
        }
        json += ']';
        const QVariantList found = QJsonDocument::fromJson(json).toVariant().toList();
        const qsizetype wanted = limit == 0 ? kCount : limit;
        ASSERT_EQ(found.size(), wanted);
        EXPECT_EQ(cursor->count(), wanted);
        for (qsizetype i = 0; i < wanted; ++i)
            ASSERT_EQ(QVariant(found[i].toMap()), QVariant(documents[i])) << i;
    }
}

TEST_F(DocumentServer, PagesOfManyBatchesComeWholeInTheirOrderWhileTheyChange)
{
    // Documents of a megabyte, so that a batch ends at its size long before its count.
    constexpr int kCount = 12;
    QList<QVariantMap> documents;
    for (int number = 0; number < kCount; ++number)
        documents << QVariantMap{{"_id", number}, {"n", (number * 5) % kCount}, {"pad", QString(1'000'000, 'p')}};
    ASSERT_OK(assets.insertMany(documents));
    const QList<int> byRow{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    const QList<int> byN{7, 2, 9, 4, 11, 6, 1, 8, 3, 10, 5, 0}; // n descending: the rows out of their order

    for (const auto& [sort, order] : {std::pair{std::optional<mongo::SortKey>(), byRow},
                                      std::pair{std::optional(mongo::SortKey{"n", mongo::Order::Descending}), byN}}) {
        SCOPED_TRACE(sort ? "by n" : "in the order of the rows");
        auto cursor = assets.findJson({{"keep", QVariantMap{{"$ne", false}}}}, {.sort = sort}, 100);
        ASSERT_OK(cursor);
        QByteArray json = "[";
        ASSERT_OK(cursor->appendTo(json, 1)); // the first batch is in hand
        // Of those still to be sent: one is gone, one no longer matches, one is changed.
        const int gone = order[7];
        const int leaving = order[9];
        const int changed = order[10];
        ASSERT_OK(assets.remove(mongo::Filter{{"_id", gone}}));
        ASSERT_OK(assets.updateOne(mongo::Filter{{"_id", leaving}}, {{"keep", false}}));
        ASSERT_OK(assets.updateOne(mongo::Filter{{"_id", changed}}, {{"pad", "short"}}));
        while (*cursor->appendTo(json, 1 << 20)) {
        }
        json += ']';

        QList<int> ids;
        QList<int> expected;
        for (const QVariant& document : QJsonDocument::fromJson(json).toVariant().toList()) {
            ids << document.toMap()["_id"].toInt();
            if (document.toMap()["_id"].toInt() == changed)
                EXPECT_EQ(document.toMap()["pad"], "short");
        }
        for (const int id : order) {
            if (id != gone && id != leaving)
                expected << id;
        }
        EXPECT_EQ(ids, expected);
        ASSERT_OK(assets.updateOne(mongo::Filter{{"_id", leaving}}, {{"keep", true}}));
        ASSERT_OK(assets.insert(documents[gone]));
    }
}

// A connection's thread keeps what the filters and projections of its last few finds mean. Each find, however many
// others came between it and the last of the same query, must answer its own query, and a change must reach it.
TEST_F(DocumentServer, FindsOfQueriesThatComeAgainAnswerTheirOwn)
{
    QList<QVariantMap> documents;
    for (int rating = 0; rating < 6; ++rating)
        documents << QVariantMap{{"rating", rating}, {"name", QString("clip %1").arg(rating)}, {"tags", "kept"}};
    const auto ids = assets.insertMany(documents);
    ASSERT_OK(ids);
    const auto expected = [&](int rating, const QString& field) {
        return QVariantList{QVariantMap{{"_id", ids->at(rating)}, {field, documents[rating][field]}}};
    };
    // More queries than are kept, in an order that brings each back after others, with its projection.
    for (const int rating : {0, 1, 2, 3, 4, 5, 0, 2, 0, 5, 1, 1, 3}) {
        const QString field = rating % 2 == 0 ? "name" : "rating";
        EXPECT_EQ(*assets.find({{"rating", rating}}, {.fields = {field}}), expected(rating, field)) << rating;
    }
    // A query too large to keep, and one that is refused, keep nothing: the one before them is answered as before.
    QVariantList names{"clip 4"};
    for (int other = 0; other < 2'000; ++other)
        names << QString("other clip %1").arg(other);
    EXPECT_EQ(*assets.find({{"name", QVariantMap{{"$in", names}}}}, {.fields = {"name"}}), expected(4, "name"));
    EXPECT_FALSE(assets.find({{"rating", QVariantMap{{"$unknown", 1}}}}));
    EXPECT_EQ(*assets.find({{"rating", 3}}, {.fields = {"rating"}}), expected(3, "rating"));
    ASSERT_OK(assets.updateOne(mongo::byId(ids->at(3)), {{"rating", 30}}));
    EXPECT_EQ(*assets.find({{"rating", 3}}, {.fields = {"rating"}}), QVariantList());
    documents[3]["rating"] = 30;
    EXPECT_EQ(*assets.find({{"rating", 30}}, {.fields = {"rating"}}), expected(3, "rating"));
}
