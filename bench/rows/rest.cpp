// Searches of 100,000 assets over HTTP, two of them at a million, as the application's own client makes them: up to
// the page of assets that it gives the application (`DXSearchManager`).
// The page rows are set beside their floor in one process and, in the same turns, the limit of the design, which
// holds their goals (`Design.h`).
//
// rows: rest-page rest-text rest-text-case rest-text-1m rest-page-5000 rest-sort server-memory rest-page-1m
// rows: rest-page-1m-floor rest-page-design rest-sort-design rest-text-case-design rest-page-1m-design
// uses: test-catalog catalog-client-core
// runs: CorvixCatalogService bench-hops

#include "bench/Bench.h"
#include "bench/Catalog.h"
#include "bench/Design.h"
#include "catalog-client/core/DXAsset.h"
#include "catalog-client/core/DXCorvixUtil.h"
#include "catalog-client/core/DXLibrary.h"
#include "catalog-client/core/DXSearchManager.h"
#include "catalog-client/core/DXUser.h"
#include "platform/Files.h"
#include "platform/Identifiers.h"
#include "platform/Paths.h"
#include "platform/PropertyList.h"
#include "service-links/request/DXBookmarkUtil.h"
#include "service-links/request/Vocabulary.h"
#include "tests/catalog/TestCatalog.h"

namespace {

constexpr int kLargePageSize = 5'000;
constexpr int kMillion = 1'000'000;
constexpr double kMemoryAllowance = 100;

const QString kTextSearch =
    "(name CONTAINS%2 '%1' OR tags CONTAINS%2 '%1' OR fileext CONTAINS%2 '%1') AND trash == false";

/// A library as the application knows it, with its project tree, reached with the local account.
struct ClientLibrary {
    support::TestLibrary test;
    client::LibraryPtr library;
};

Result<ClientLibrary> clientLibrary(const support::TestCatalog& catalog, const support::TestLibrary& test, int count)
{
    using namespace client;
    const support::Account account = catalog.localAccount();
    const auto library = std::make_shared<DXLibrary>(
        test.dbName,
        LibraryDetails{.name = "Large",
                       .packageFolder = test.packageFolder,
                       .connection = {.port = catalog.port(),
                                      .user = DXUser::userWithID(account.id, account.id, UserType::LocalAccount,
                                                                 account.digest)}});
    // Every asset names a project and most a group, which the library's tree holds, as it does in the application.
    const QString treeFile = DXCorvixUtil::projectPlistWithPackageFolder(test.packageFolder);
    RETURN_IF_FAILED(files::makeFolder(QFileInfo(treeFile).path()));
    RETURN_IF_FAILED(plist::write(treeFile, bench::projectTree(test.dbName, newUUID(), count)));
    RETURN_IF_FAILED(library->projectTree().loadProjects());
    return ClientLibrary{test, library};
}

/// A search, each run after a write, so that the database can't answer from what it remembers.
Result<bench::Timed> timedSearch(const support::TestCatalog& catalog, const Result<ClientLibrary>& library,
                                 QVariantMap body, int total)
{
    RETURN_IF_FAILED(library);
    const int limit = body.value("limit", bench::kPageSize).toInt();
    const QVariantMap sort = body["sort"].toMap();
    const client::SearchRequest request{.kind = client::search::QueryText{body["query"].toString(),
                                                                          sort.value("sortfield").toString(),
                                                                          sort.value("ascending", true).toBool()},
                                        .pageLimit = limit,
                                        .useTypeFilter = false};
    const auto someID = std::make_shared<QString>();
    const auto search = [library = library->library, request, total, limit, someID, body]() -> Result<> {
        const auto page = client::DXSearchManager::sharedManager().searchAssetWithLibrary(library, request);
        RETURN_IF_FAILED(page);
        *someID = page->result.isEmpty() ? QString() : page->result.first()->id();
        return bench::expect(page->totalCount == total && page->result.size() == std::min(total, limit),
                             "the matches of " + body["query"].toString());
    };
    const auto write = [&catalog, test = library->test, someID] {
        const QVariantMap item{{"_id", *someID}, {"note", newUUID()}};
        return bench::expect(support::codeOf(catalog.postItems(test.path("assets/update"), {item})) == 0, "an update");
    };
    RETURN_IF_FAILED(search());
    return bench::Timed{search, write};
}

/// A search beside its floor, in turns.
Result<bench::Medians> searchBeside(const Result<bench::Timed>& search, const Result<bench::Timed>& floor)
{
    RETURN_IF_FAILED(search);
    RETURN_IF_FAILED(floor);
    return bench::inTurns(*search, *floor);
}

/// A search beside its floor in one process and the design's limit, in the same turns.
Result<bench::Medians> searchBeside(const Result<bench::Timed>& search, const Result<bench::Timed>& floor,
                                    const bench::Timed& design)
{
    RETURN_IF_FAILED(search);
    RETURN_IF_FAILED(floor);
    return bench::inTurns(*search, *floor, design);
}

bool wantsEither(const QString& row)
{
    return bench::wants(row) || bench::wants(row + "-design");
}

} // namespace

Result<> bench::run()
{
    RETURN_IF_FAILED(installCatalog(paths::join(DXBookmarkUtil::rootFolder(), kDXDatabasePathName, "large")));
    support::TestCatalog catalog;
    const auto library = clientLibrary(catalog, catalog.addLibrary({{"dbname", "large"}}), kAssetCount);
    const QString newest = "trash == false";
    const QString rare = kTextSearch.arg(kRareTerm, "");
    const QVariantMap byRating{{"query", newest}, {"sort", QVariantMap{{"sortfield", "rating"}, {"ascending", false}}}};

    // The rows at a million compare with these at 100,000, measured in turns with them.
    std::optional<Result<ClientLibrary>> million;
    if (wants("rest-text-1m") || wants("rest-page-1m") || wants("rest-page-1m-floor") || wants("rest-page-1m-design")) {
        // Ten times the assets; the same rare matches among them.
        RETURN_IF_FAILED(
            installCatalog(paths::join(DXBookmarkUtil::rootFolder(), kDXDatabasePathName, "million"), kMillion));
        million = clientLibrary(catalog, catalog.addLibrary({{"dbname", "million"}}), kMillion);
    }

    std::unique_ptr<DesignHops> design;
    if (wantsEither("rest-page") || wantsEither("rest-sort") || wantsEither("rest-text-case")) {
        auto started = DesignHops::start();
        RETURN_IF_FAILED(started);
        design = std::move(*started);
    }

    if (wantsEither("rest-page")) {
        const auto page = searchBeside(timedSearch(catalog, library, {{"query", newest}}, kUntrashedCount),
                                       pageFloor(kPageSize), design->overHTTP({"page", kUntrashedCount}));
        RETURN_IF_FAILED(page);
        reportAgainstDesign("rest-page", page->value, page->floor, page->beside, 1.5);
    }

    if (wants("rest-text")) {
        const auto text = searchBeside(timedSearch(catalog, library, {{"query", rare}}, kRareCount),
                                       textFloor(kRareTerm, kRareCount));
        RETURN_IF_FAILED(text);
        report("rest-text", text->value, text->floor, 3);
    }

    if (wantsEither("rest-text-case")) {
        const QVariantMap body{{"query", kTextSearch.arg(kCapitalisedTerm, "[cd]")}};
        const auto found = searchBeside(timedSearch(catalog, library, body, kCapitalisedCount),
                                        textFloor(kCapitalisedTerm, kCapitalisedCount),
                                        design->overHTTP({"text", kCapitalisedCount, kPageSize, kCapitalisedTerm}));
        RETURN_IF_FAILED(found);
        reportAgainstDesign("rest-text-case", found->value, found->floor, found->beside, 1.5);
    }

    if (wants("rest-page-5000")) {
        const auto page =
            searchBeside(timedSearch(catalog, library, {{"query", newest}, {"limit", kLargePageSize}}, kUntrashedCount),
                         jsonPageFloor(kLargePageSize));
        RETURN_IF_FAILED(page);
        report("rest-page-5000", page->value, page->floor, 2);
    }

    if (wantsEither("rest-sort")) {
        const auto sorted = searchBeside(timedSearch(catalog, library, byRating, kUntrashedCount), ratingFloor(),
                                         design->overHTTP({"rated", kUntrashedCount}));
        RETURN_IF_FAILED(sorted);
        reportAgainstDesign("rest-sort", sorted->value, sorted->floor, sorted->beside, 1.5);
    }

    if (wants("server-memory")) {
        const QList<int> processes{int(catalog.control().peerProcessID()),
                                   catalog.serviceProcessID("CorvixDocumentServer")};
        const auto peak = peakMegabytes(processes, [&]() -> Result<> {
            RETURN_IF_FAILED(library);
            const QVariantMap reply =
                catalog.post(library->test.path("assets/search"), {{"query", newest}, {"limit", kLargePageSize}});
            return expect(support::itemsOf(reply).size() == kLargePageSize, "a page of 5,000");
        });
        RETURN_IF_FAILED(peak);
        report("server-memory", *peak, kMemoryAllowance, 1);
    }

    if (wants("rest-text-1m")) {
        const auto found = searchBeside(timedSearch(catalog, *million, {{"query", rare}}, kRareCount),
                                        timedSearch(catalog, library, {{"query", rare}}, kRareCount));
        RETURN_IF_FAILED(found);
        report("rest-text-1m", found->value, found->floor, 1.3);
    }

    if (wants("rest-page-1m")) {
        const auto page = searchBeside(timedSearch(catalog, *million, {{"query", newest}}, kMillion / 20 * 19),
                                       timedSearch(catalog, library, {{"query", newest}}, kUntrashedCount));
        RETURN_IF_FAILED(page);
        report("rest-page-1m", page->value, page->floor, 1.3);
    }

    if (wants("rest-page-1m-floor") || wants("rest-page-1m-design")) {
        design.reset(); // the 100,000's processes are not needed beside the million's
        const auto designAtMillion = DesignHops::start(kMillion);
        RETURN_IF_FAILED(designAtMillion);
        const auto page =
            searchBeside(timedSearch(catalog, *million, {{"query", newest}}, kMillion / 20 * 19),
                         pageFloor(kPageSize, kMillion), (*designAtMillion)->overHTTP({"page", kMillion / 20 * 19}));
        RETURN_IF_FAILED(page);
        reportAgainstDesign("rest-page-1m", page->value, page->floor, page->beside, 1.5, "rest-page-1m-floor");
    }
    return {};
}
