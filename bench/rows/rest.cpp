// Searches of 100,000 assets as a client makes them: over HTTP, up to the decoded reply; one of them at a million.
//
// rows: rest-page rest-text rest-text-case rest-text-1m rest-page-5000 rest-sort server-memory
// uses: test-catalog
// runs: CorvixCatalogService

#include "bench/Bench.h"
#include "bench/Catalog.h"
#include "platform/Identifiers.h"
#include "platform/Paths.h"
#include "service-links/request/DXBookmarkUtil.h"
#include "service-links/request/Vocabulary.h"
#include "tests/catalog/TestCatalog.h"

#include <atomic>
#include <thread>

namespace {

constexpr int kPageSize = 100;
constexpr int kLargePageSize = 5'000;
constexpr int kMillion = 1'000'000;
constexpr double kMemoryAllowance = 100;

const QString kTextSearch =
    "(name CONTAINS%2 '%1' OR tags CONTAINS%2 '%1' OR fileext CONTAINS%2 '%1') AND trash == false";

/// The time of a search, each after a write, so that the database can't answer from what it remembers.
Result<double> timedSearch(const support::TestCatalog& catalog, const support::TestLibrary& library, QVariantMap body,
                           int total)
{
    const int limit = body.value("limit", kPageSize).toInt();
    body["limit"] = limit;
    QVariant someID;
    const auto search = [&] {
        const QVariantMap reply = catalog.post(library.path("assets/search"), body);
        const QList<QVariantMap> items = support::itemsOf(reply);
        someID = items.value(0).value("_id");
        return bench::expect(reply["total"] == total && items.size() == std::min(total, limit),
                             "the matches of " + body["query"].toString());
    };
    const auto write = [&] {
        const QVariantMap item{{"_id", someID}, {"note", newUUID()}};
        return bench::expect(support::codeOf(catalog.postItems(library.path("assets/update"), {item})) == 0,
                             "an update");
    };
    RETURN_IF_FAILED(search());
    return bench::seconds(search, write);
}

/// The most that the processes own together while `work` runs, sampled as often as the machine allows.
Result<double> peakMegabytes(const QList<int>& processes, const bench::Work& work)
{
    std::atomic<bool> done = false;
    double peak = 0;
    std::jthread sampler([&] {
        while (!done) {
            double sum = 0;
            for (const int process : processes)
                sum += bench::ownMegabytes(process);
            peak = std::max(peak, sum);
            std::this_thread::yield();
        }
    });
    const Result<> worked = work();
    done = true;
    sampler.join();
    RETURN_IF_FAILED(worked);
    return peak;
}

} // namespace

Result<> bench::run()
{
    RETURN_IF_FAILED(installCatalog(paths::join(DXBookmarkUtil::rootFolder(), kDXDatabasePathName, "large")));
    support::TestCatalog catalog;
    const support::TestLibrary library = catalog.addLibrary({{"dbname", "large"}});
    const QString newest = "trash == false";

    if (wants("rest-page")) {
        const auto floor = pageFloor(kPageSize);
        const auto page = timedSearch(catalog, library, {{"query", newest}}, kUntrashedCount);
        RETURN_IF_FAILED(floor);
        RETURN_IF_FAILED(page);
        report("rest-page", *page, *floor, 2);
    }

    const auto text = timedSearch(catalog, library, {{"query", kTextSearch.arg(kRareTerm, "")}}, kRareCount);
    RETURN_IF_FAILED(text);
    if (wants("rest-text")) {
        const auto floor = textFloor(kRareTerm, kRareCount);
        RETURN_IF_FAILED(floor);
        report("rest-text", *text, *floor, 3);
    }

    if (wants("rest-text-case")) {
        const QVariantMap body{{"query", kTextSearch.arg(kCapitalisedTerm, "[cd]")}};
        const auto floor = textFloor(kCapitalisedTerm, kCapitalisedCount);
        const auto found = timedSearch(catalog, library, body, kCapitalisedCount);
        RETURN_IF_FAILED(floor);
        RETURN_IF_FAILED(found);
        report("rest-text-case", *found, *floor, 3);
    }

    if (wants("rest-page-5000")) {
        const auto floor = jsonPageFloor(kLargePageSize);
        const auto page =
            timedSearch(catalog, library, {{"query", newest}, {"limit", kLargePageSize}}, kUntrashedCount);
        RETURN_IF_FAILED(floor);
        RETURN_IF_FAILED(page);
        report("rest-page-5000", *page, *floor, 2);
    }

    if (wants("rest-sort")) {
        const QVariantMap byRating{{"query", newest},
                                   {"sort", QVariantMap{{"sortfield", "rating"}, {"ascending", false}}}};
        const auto floor = ratingFloor();
        const auto sorted = timedSearch(catalog, library, byRating, kUntrashedCount);
        RETURN_IF_FAILED(floor);
        RETURN_IF_FAILED(sorted);
        report("rest-sort", *sorted, *floor, 3);
    }

    if (wants("server-memory")) {
        const QList<int> processes{int(catalog.control().peerProcessID()),
                                   catalog.serviceProcessID("CorvixDocumentServer")};
        const auto peak = peakMegabytes(processes, [&]() -> Result<> {
            const QVariantMap reply =
                catalog.post(library.path("assets/search"), {{"query", newest}, {"limit", kLargePageSize}});
            return expect(support::itemsOf(reply).size() == kLargePageSize, "a page of 5,000");
        });
        RETURN_IF_FAILED(peak);
        report("server-memory", *peak, kMemoryAllowance, 1);
    }

    if (wants("rest-text-1m")) {
        // Ten times the assets, and the same matches among them.
        RETURN_IF_FAILED(
            installCatalog(paths::join(DXBookmarkUtil::rootFolder(), kDXDatabasePathName, "million"), kMillion));
        const support::TestLibrary million = catalog.addLibrary({{"dbname", "million"}});
        const auto found = timedSearch(catalog, million, {{"query", kTextSearch.arg(kRareTerm, "")}}, kRareCount);
        RETURN_IF_FAILED(found);
        report("rest-text-1m", *found, *text, 1.3);
    }
    return {};
}
