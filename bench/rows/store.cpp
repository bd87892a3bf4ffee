// The document server on 100,000 assets, through the driver that the catalog server uses. The page is set beside its
// floor in one process and, in the same turns, the store's hop of the design's limit, which holds its goal
// (`Design.h`).
//
// rows: store-page store-text store-memory store-page-design
// runs: bench-hops

#include "bench/Bench.h"
#include "bench/Catalog.h"
#include "bench/Design.h"
#include "document-server/harness/RunningServer.h"
#include "platform/Dispatch.h"
#include "platform/predicate/Predicate.h"
#include "tests/support/TestSupport.h"

#include <future>

namespace {

using bench::kPageSize;
constexpr double kMemoryAllowance = 300;

/// How the catalog server asks for a page: written as JSON in batches of this many, in pieces of this size.
constexpr qint64 kBatchSize = 500;
constexpr qsizetype kPieceBytes = 256 * 1024;

/// How the count goes with the find.
enum class Count : uint8_t {
    /// As the catalog server asks for the total of a page without texts: told with the first batch where the server
    /// can, else asked for beside the find on a connection of its own.
    WithFind,
    After, ///< once the page is read
};

/// Counts the matches and reads the newest of them as JSON, the way the catalog server reads a page, each run after
/// a write.
bench::Timed firstPage(const mongo::Collection& assets, const QString& query, int total, Count when)
{
    const mongo::Filter filter = *mongo::translate(*Predicate::parse(query));
    const auto search = [=]() -> Result<> {
        Result<mongo::JsonCursor> cursor = assets.findJson(
            filter, {.limit = kPageSize, .sort = {{"importdate", mongo::Order::Descending}}}, kBatchSize,
            when == Count::WithFind ? mongo::MatchCount::WithFirstBatch : mongo::MatchCount::Unwanted);
        RETURN_IF_FAILED(cursor);
        std::future<Result<qint64>> beside;
        if (when == Count::WithFind && !cursor->matchCount()) {
            auto promise = std::make_shared<std::promise<Result<qint64>>>();
            beside = promise->get_future();
            dispatch::background([=] { promise->set_value(assets.count(filter)); });
        }
        QByteArray json;
        json.reserve(kPieceBytes + kPieceBytes / 4);
        json += '[';
        for (Result<bool> more = true; *more;) {
            more = cursor->appendTo(json, kPieceBytes);
            RETURN_IF_FAILED(more);
        }
        json += ']';
        const Result<qint64> count = cursor->matchCount() ? *cursor->matchCount()
                                     : beside.valid()     ? beside.get()
                                                          : assets.count(filter);
        RETURN_IF_FAILED(count);
        return bench::expect(*count == total && cursor->count() == std::min(total, kPageSize) &&
                                 json.startsWith("[{\"_id\":"),
                             "the matches of " + query);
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

    if (wants("store-page") || wants("store-page-design")) {
        const auto design = DesignHops::start();
        RETURN_IF_FAILED(design);
        const auto floor = pageFloor(kPageSize);
        RETURN_IF_FAILED(floor);
        const auto page = inTurns(firstPage(assets, "trash == false", kUntrashedCount, Count::WithFind), *floor,
                                  (*design)->ofStore({"page", kUntrashedCount}));
        RETURN_IF_FAILED(page);
        reportAgainstDesign("store-page", page->value, page->floor, page->beside, 1.5);
    }

    if (wants("store-text")) {
        const QString search = "(name CONTAINS '%1' OR tags CONTAINS '%1' OR fileext CONTAINS '%1') AND trash == false";
        const auto text = pageBeside(firstPage(assets, search.arg(kRareTerm), kRareCount, Count::After),
                                     textFloor(kRareTerm, kRareCount));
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
