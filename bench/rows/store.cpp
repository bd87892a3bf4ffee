// The document server on 100,000 assets, through the driver that the catalog server uses.
//
// rows: store-page store-text store-memory

#include "bench/Bench.h"
#include "bench/Catalog.h"
#include "document-server/harness/RunningServer.h"
#include "platform/predicate/Predicate.h"
#include "tests/support/TestSupport.h"

namespace {

constexpr int kPageSize = 100;
constexpr double kMemoryAllowance = 300;

/// The time to count the matches and fetch the newest of them.
Result<double> firstPage(const mongo::Collection& assets, const QString& query, int total)
{
    const mongo::Filter filter = *mongo::translate(*Predicate::parse(query));
    const auto search = [&]() -> Result<> {
        const auto count = assets.count(filter);
        const auto page = assets.find(filter, {.limit = kPageSize, .sort = {{"importdate", mongo::Order::Descending}}});
        RETURN_IF_FAILED(count);
        RETURN_IF_FAILED(page);
        return bench::expect(*count == total && page->size() == std::min(total, kPageSize), "the matches of " + query);
    };
    // After a write, the server can't answer from what it remembers of the run before.
    const auto write = [&]() -> Result<> {
        RETURN_IF_FAILED(assets.updateOne({}, {{"note", mongo::newObjectId()}}));
        return {};
    };
    return bench::seconds(search, write);
}

} // namespace

Result<> bench::run()
{
    const QString folder = scratchFolder("database");
    RETURN_IF_FAILED(installCatalog(folder));
    const auto server = docserver::RunningServer::start(folder, support::reservePort());
    RETURN_IF_FAILED(server);
    const mongo::Collection assets = server->client.collection("corvix.assets");
    // As the catalog server makes it when it opens a library.
    RETURN_IF_FAILED(assets.createCompoundIndex({{"trash"}, {"importdate", mongo::Order::Descending}}));

    const auto pageBase = pageFloor(kPageSize);
    const auto page = firstPage(assets, "trash == false", kUntrashedCount);
    RETURN_IF_FAILED(pageBase);
    RETURN_IF_FAILED(page);
    report("store-page", *page, *pageBase, 1.5);

    const QString search = "(name CONTAINS '%1' OR tags CONTAINS '%1' OR fileext CONTAINS '%1') AND trash == false";
    const auto textBase = textFloor(kRareTerm, kRareCount);
    const auto text = firstPage(assets, search.arg(kRareTerm), kRareCount);
    RETURN_IF_FAILED(textBase);
    RETURN_IF_FAILED(text);
    report("store-text", *text, *textBase, 2);

    // A hungry search: a huge page, sorted by a field that has no index.
    RETURN_IF_FAILED(assets.find({}, {.limit = 20'000, .sort = {{"importfrompath"}}}));
    report("store-memory", ownMegabytes(server->process->id()), kMemoryAllowance, 1);
    return {};
}
