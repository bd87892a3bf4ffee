// Compound indexes in the order asked for, the page that the planner reads from one, and the list of indexes that
// reads share, which no change may leave stale.

#include "document-server/bson/Builder.h"
#include "document-server/storage/Collection.h"
#include "document-server/storage/Search.h"
#include "document-server/storage/Store.h"
#include "document-server/tests/ServerFixture.h"
#include "platform/Files.h"
#include "platform/sqlite/Database.h"

using namespace docserver;

namespace {

const Namespace kAssets{"corvix", "assets"};

/// The collection as a read sees it, given to `look` within the read.
void read(Store& store, const std::function<void(const Collection&)>& look)
{
    ASSERT_OK(store.read([&](sqlite::Database& database) -> Result<> {
        const auto collection = Collection::openToRead(database, kAssets);
        RETURN_IF_FAILED(collection);
        look(*collection);
        return {};
    }));
}

void write(Store& store, const std::function<Result<>(Collection&)>& change)
{
    ASSERT_OK(store.write([&](sqlite::Database& database) -> Result<> {
        auto collection = Collection::openOrCreate(database, kAssets);
        RETURN_IF_FAILED(collection);
        RETURN_IF_FAILED(change(*collection));
        return collection->markChanged();
    }));
}

std::vector<std::string> pathsOf(const Index& index)
{
    std::vector<std::string> paths;
    for (const FieldPath& path : index.paths)
        paths.emplace_back(path.text());
    return paths;
}

} // namespace

TEST_F(DocumentServer, ReadsTheNewestUntrashedPageFromACompoundIndexInItsOrder)
{
    // Every third is in the trash; the import dates fall as the numbers rise, so that row order is no help.
    QList<QVariantMap> documents;
    for (int number = 0; number < 30; ++number)
        documents << QVariantMap{{"n", number}, {"importdate", 1000 - number}, {"trash", number % 3 == 0}};
    ASSERT_OK(assets.insertMany(documents));
    // "importdate" sorts before "trash": a key made from a sorted map would have them the other way.
    ASSERT_OK(assets.createCompoundIndex({{"trash"}, {"importdate", mongo::Order::Descending}}));
    ASSERT_OK(assets.createCompoundIndex({{"trash"}, {"importdate", mongo::Order::Descending}})); // no second one
    EXPECT_EQ(*assets.indexNames(), (QStringList{"_id_", "trash_1_importdate_-1"}));

    const auto newest =
        assets.find({{"trash", false}}, {.limit = 4, .sort = {{"importdate", mongo::Order::Ascending}}});
    ASSERT_OK(newest);
    QVariantList numbers;
    for (const QVariant& document : *newest)
        numbers << document.toMap().value("n");
    EXPECT_EQ(numbers, (QVariantList{29, 28, 26, 25}));
    EXPECT_EQ(assets.count({{"trash", false}}).valueOr(-1), 20);

    server->client.shutdown();
    ASSERT_TRUE(server->process->wait(30s));
    server.reset();
    auto store = Store::open(folder);
    ASSERT_OK(store);
    read(**store, [&](const Collection& collection) {
        ASSERT_EQ(collection.indexes().size(), 2U);
        EXPECT_EQ(pathsOf(collection.indexes().back()), (std::vector<std::string>{"trash", "importdate"}));
        EXPECT_EQ(collection.indexOn("trash"), nullptr) << "its keys are not those of the first field alone";

        // No index has "importdate" alone, so that only the compound one can give this page in order.
        const auto filter = Filter::parse(Builder().addBool("trash", false).document());
        const auto sort = Sort::parse(Builder().addInt32("importdate", -1).document());
        ASSERT_OK(filter);
        ASSERT_OK(sort);
        const auto walked = walkInOrder(collection, *filter, *sort, 4);
        ASSERT_OK(walked);
        ASSERT_TRUE(walked->has_value()) << "the page was not read from the index";
        // Rows count from 1 in the order of insertion.
        EXPECT_EQ(**walked, (Rows{2, 3, 5, 6}));
        const auto trashed = Filter::parse(Builder().addBool("trash", true).document());
        ASSERT_OK(trashed);
        EXPECT_EQ(**walkInOrder(collection, *trashed, *sort, 3), (Rows{1, 4, 7}));

        // Its count too, from the entries of that value.
        const auto counted = countByIndex(collection, *filter);
        ASSERT_OK(counted);
        EXPECT_EQ(*counted, std::optional<size_t>(20));
        EXPECT_EQ(**countByIndex(collection, *trashed), 10U);
    });
}

TEST_F(DocumentServer, AWalkedPageHasEachDocumentOnceThoughItsArrayHasAnEntryForEachElement)
{
    // Each document's two dates lie next to each other in the index's order, so that every row comes twice in a row;
    // a page of 250 is more than a walk keeps room for at first.
    constexpr int kDocuments = 300;
    QList<QVariantMap> documents;
    for (int number = 0; number < kDocuments; ++number)
        documents << QVariantMap{{"n", number},
                                 {"importdate", QVariantList{2 * number, 2 * number + 1}},
                                 {"trash", false},
                                 {"rating", QVariantList{number, number}}};
    ASSERT_OK(assets.insertMany(documents));
    ASSERT_OK(assets.createCompoundIndex({{"trash"}, {"importdate", mongo::Order::Descending}}));
    ASSERT_OK(assets.createIndex({"rating"}));
    server->client.shutdown();
    ASSERT_TRUE(server->process->wait(30s));
    server.reset();
    auto store = Store::open(folder);
    ASSERT_OK(store);

    constexpr size_t kPage = 250;
    Rows newest; // rows count from 1 in the order of insertion
    for (RowId row = kDocuments; newest.size() < kPage; --row)
        newest.push_back(row);
    read(**store, [&](const Collection& collection) {
        // By the compound index within its value of "trash"; by the index of "rating" alone, for a filter that
        // everything matches; and by that index, testing each document for a filter that no index answers.
        Builder atLeastNone;
        atLeastNone.addInt32("$gte", 0);
        const struct {
            Builder filter;
            const char* sortField;
        } walks[] = {
            {std::move(Builder().addBool("trash", false)), "importdate"},
            {Builder(), "rating"},
            {std::move(Builder().addDocument("n", atLeastNone)), "rating"},
        };
        for (const auto& walk : walks) {
            const auto filter = Filter::parse(walk.filter.document());
            const auto sort = Sort::parse(Builder().addInt32(walk.sortField, -1).document());
            ASSERT_OK(filter);
            ASSERT_OK(sort);
            // Each document is handed on once too, in the page's order.
            Rows handed;
            const auto walked = walkInOrder(collection, *filter, *sort, kPage, [&](RowId row, Document) {
                handed.push_back(row);
                return true;
            });
            ASSERT_OK(walked);
            ASSERT_TRUE(walked->has_value()) << walk.sortField << ": the page was not read from the index";
            EXPECT_EQ(**walked, newest) << walk.sortField;
            EXPECT_EQ(handed, newest) << walk.sortField;
        }
    });
}

TEST_F(DocumentServer, AWalkTestedByOtherIndexesGivesUpOnlyWhereEntriesLieBeyondItsBudget)
{
    // Ratings tie in sevens, 300 of each. Of the highest, one document alone is rare, the fourth row from the last:
    // the 2,097th entry of the ascending walk; and one scarce, the 201st row: the 2,001st entry. A page of `most` may
    // walk max(4 * most, 2,000) entries of the 2,100, so that one stops one short of the scarce, 524 stop one short of
    // the rare, and 525 reach the end.
    constexpr int kDocuments = 2100;
    constexpr RowId kRare = 2079; // rows count from 1 in the order of insertion
    constexpr RowId kScarce = 1407;
    QList<QVariantMap> documents;
    for (int number = 0; number < kDocuments; ++number)
        documents << QVariantMap{
            {"rating", number % 7},
            {"trash", number % 3 == 0},
            {"kind", number + 1 == kRare ? "rare" : (number + 1 == kScarce ? "scarce" : "common")}};
    ASSERT_OK(assets.insertMany(documents));
    for (const char* field : {"rating", "trash", "kind"})
        ASSERT_OK(assets.createIndex({field}));
    server->client.shutdown();
    ASSERT_TRUE(server->process->wait(30s));
    server.reset();
    auto store = Store::open(folder);
    ASSERT_OK(store);

    // The first ten in or outside the trash by rating, highest first, and the later row first among equals. Two
    // thirds are outside, so that their walk reads each entry's document and hands on those of its page; the trash's
    // tests the trash index instead, as do those of the other fields.
    const auto highest = [&](bool trashed) {
        Rows rows;
        for (int rating = 6; rows.size() < 10; --rating) {
            for (int number = kDocuments - 1; number >= 0 && rows.size() < 10; --number) {
                if (number % 7 == rating && (number % 3 == 0) == trashed)
                    rows.push_back(number + 1);
            }
        }
        return rows;
    };
    Builder rareOrNone;
    rareOrNone.open("kind").open("$in", Type::Array).addText("0", "rare").addText("1", "none").close().close();
    const struct {
        Builder filter;
        int order;
        size_t most;
        std::optional<Rows> walked; ///< Nothing: the walk gives up, to the general path.
        bool readsDocuments = false;
    } walks[] = {
        {std::move(Builder().addBool("trash", false)), -1, 10, highest(false), true},
        {std::move(Builder().addBool("trash", true)), -1, 10, highest(true)},
        {std::move(Builder().addText("kind", "scarce")), 1, 1, std::nullopt},
        {std::move(Builder().addText("kind", "rare")), 1, 524, std::nullopt},
        {std::move(Builder().addText("kind", "rare")), 1, 525, Rows{kRare}},
        {std::move(rareOrNone.addBool("trash", false)), 1, 525, Rows{kRare}},
        {std::move(Builder().addText("kind", "none")), 1, 525, Rows{}},
    };
    read(**store, [&](const Collection& collection) {
        for (size_t at = 0; at < std::size(walks); ++at) {
            const auto& walk = walks[at];
            const auto filter = Filter::parse(walk.filter.document());
            const auto sort = Sort::parse(Builder().addInt32("rating", walk.order).document());
            ASSERT_OK(filter);
            ASSERT_OK(sort);
            // The documents handed on are those of the page's first rows, in order, as many as were wanted.
            constexpr size_t kWanted = 3;
            Rows handed;
            const auto walked = walkInOrder(collection, *filter, *sort, walk.most, [&](RowId row, Document document) {
                EXPECT_TRUE(filter->matches(document)) << "walk " << at << ", row " << row;
                handed.push_back(row);
                return handed.size() < kWanted;
            });
            ASSERT_OK(walked);
            EXPECT_EQ(*walked, walk.walked) << "walk " << at;
            const Rows first =
                walk.readsDocuments ? Rows(walk.walked->begin(), walk.walked->begin() + kWanted) : Rows();
            EXPECT_EQ(handed, first) << "walk " << at;
        }
    });
}

TEST(IndexList, ReadsShareItOnlyUntilTheIndexesChange)
{
    const QString folder = support::makeFolder("database");
    const auto insert = [](int number, Builder tags) {
        return [number, tags](Collection& collection) {
            return collection.insert(Builder().addInt32("_id", number).addArray("tags", tags).document());
        };
    };
    {
        auto store = Store::open(folder);
        ASSERT_OK(store);
        write(**store, insert(1, Builder().addText("0", "sea")));
        read(**store, [](const Collection& collection) { EXPECT_EQ(collection.indexes().size(), 1U); });

        // A new index.
        write(**store, [](Collection& collection) {
            return collection.addIndex("tags_1", Builder().addInt32("tags", 1).document());
        });
        read(**store, [](const Collection& collection) {
            ASSERT_EQ(collection.indexes().size(), 2U);
            EXPECT_TRUE(collection.indexOn("tags")->isSingleValued);
        });

        // What is known of one: an array of two values gives a document two entries.
        write(**store, insert(2, Builder().addText("0", "sand").addText("1", "surf")));
        read(**store, [](const Collection& collection) {
            EXPECT_FALSE(collection.indexOn("tags")->isSingleValued) << "a read kept the list from before";
        });
    }

    // Damaged between two starts, in the same process: the next start drops the index, and no read trusts it.
    {
        auto database = sqlite::Database::open(folder + "/documents.sqlite");
        ASSERT_OK(database);
        ASSERT_OK((*database)->executeScript("DROP TABLE index_2"));
    }
    auto store = Store::open(folder);
    ASSERT_OK(store);
    read(**store, [](const Collection& collection) {
        EXPECT_EQ(collection.indexes().size(), 1U);
        EXPECT_EQ(collection.indexOn("tags"), nullptr);
    });
}

/// A user who quits while the database is being backed up leaves it as cleanly closed as one who quits after, so that
/// the next start trusts its indexes and does not count them.
TEST(Store, AnEndDuringABackupIsAsCleanAsOneAfterIt)
{
    for (const int locks : {0, 1, 2}) {
        const QString folder = support::makeFolder(QString("database-%1").arg(locks));
        {
            auto store = Store::open(folder);
            ASSERT_OK(store);
            write(**store, [](Collection& collection) {
                return collection.insert(Builder().addInt32("_id", 1).addText("name", "sea").document());
            });
            for (int lock = 0; lock < locks; ++lock)
                ASSERT_OK((*store)->lockWrites());
        }
        EXPECT_TRUE(files::exists(folder + "/documents.closed")) << locks << " locks held at the end";
        auto store = Store::open(folder);
        ASSERT_OK(store);
        read(**store, [](const Collection& collection) {
            int documents = 0;
            ASSERT_OK(collection.scan([&](RowId, Document) {
                ++documents;
                return true;
            }));
            EXPECT_EQ(documents, 1);
        });
    }
}
