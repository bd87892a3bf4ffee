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

/// Counts the matches and fetches the newest of them, each run after a write.
bench::Timed firstPage(const mongo::Collection& assets, const QString& query, int total)
{
    const mongo::Filter filter = *mongo::translate(*Predicate::parse(query));
    const auto search = [=]() -> Result<> {
        const auto count = assets.count(filter);
        const auto page = assets.find(filter, {.limit = kPageSize, .sort = {{"importdate", mongo::Order::Descending}}});
        RETURN_IF_FAILED(count);
        RETURN_IF_FAILED(page);
        return bench::expect(*count == total && page->size() == std::min(total, kPageSize), "the matches of " + query);
    };
    // After a write, the server can't answer from what it remembers of the run before.
    const auto write = [=]() -> Result<> {
        RETURN_IF_FAILED(assets.updateOne({}, {{"note", mongo::newObjectId()}}));
        return {};
    };
    return {search, write};
}

Result<bench::Medians> pageBeside(const bench::Timed& page, const Result<bench::Timed>& floor)
{
    RETURN_IF_FAILED(floor);
    return bench::inTurns(page, *floor);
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

    if (wants("store-page")) {
        const auto page = pageBeside(firstPage(assets, "trash == false", kUntrashedCount), pageFloor(kPageSize));
        RETURN_IF_FAILED(page);
        report("store-page", page->value, page->floor, 1.5);
    }

    if (wants("store-text")) {
        const QString search = "(name CONTAINS '%1' OR tags CONTAINS '%1' OR fileext CONTAINS '%1') AND trash == false";
        const auto text =
            pageBeside(firstPage(assets, search.arg(kRareTerm), kRareCount), textFloor(kRareTerm, kRareCount));
        RETURN_IF_FAILED(text);
        report("store-text", text->value, text->floor, 2);
    }

    if (wants("store-memory")) {
        // A hungry search: a huge page, sorted by a field that has no index. Its peak is while it is found.
        const auto peak = peakMegabytes({int(server->process->id())}, [&]() -> Result<> {
            const auto page = assets.find({}, {.limit = 20'000, .sort = {{"importfrompath"}}});
            RETURN_IF_FAILED(page);
            return expect(page->size() == 20'000, "a page of 20,000");
        });
        RETURN_IF_FAILED(peak);
        report("store-memory", *peak, kMemoryAllowance, 1);
    }
    return {};
}
