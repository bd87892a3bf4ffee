// Searches of 100,000 assets as a client makes them: over HTTP, up to the decoded reply.
//
// rows: rest-page rest-text
// uses: test-catalog
// runs: CorvixCatalogService

#include "bench/Bench.h"
#include "bench/Catalog.h"
#include "platform/Identifiers.h"
#include "platform/Paths.h"
#include "service-links/request/DXBookmarkUtil.h"
#include "service-links/request/Vocabulary.h"
#include "tests/catalog/TestCatalog.h"

namespace {

constexpr int kPageSize = 100;

Result<double> firstPage(const support::TestCatalog& catalog, const support::TestLibrary& library, const QString& query,
                         int total)
{
    QVariant someID;
    const auto search = [&] {
        const QVariantMap reply = catalog.post(library.path("assets/search"), {{"query", query}, {"limit", kPageSize}});
        const QList<QVariantMap> items = support::itemsOf(reply);
        someID = items.value(0).value("_id");
        return bench::expect(reply["total"] == total && items.size() == std::min(total, kPageSize),
                             "the matches of " + query);
    };
    // After a write, the database can't answer from what it remembers of the run before.
    const auto write = [&] {
        const QVariantMap item{{"_id", someID}, {"note", newUUID()}};
        return bench::expect(support::codeOf(catalog.postItems(library.path("assets/update"), {item})) == 0,
                             "an update");
    };
    RETURN_IF_FAILED(search());
    return bench::seconds(search, write);
}

} // namespace

Result<> bench::run()
{
    RETURN_IF_FAILED(installCatalog(paths::join(DXBookmarkUtil::rootFolder(), kDXDatabasePathName, "large")));
    const Result<double> scan = scanFloor();
    RETURN_IF_FAILED(scan);
    support::TestCatalog catalog;
    const support::TestLibrary library = catalog.addLibrary({{"dbname", "large"}});

    const Result<double> page = firstPage(catalog, library, "trash == false", kUntrashedCount);
    RETURN_IF_FAILED(page);
    report("rest-page", *page, *scan, 0.25);

    const QString search = "(name CONTAINS '%1' OR tags CONTAINS '%1' OR fileext CONTAINS '%1') AND trash == false";
    const Result<double> text = firstPage(catalog, library, search.arg(kRareTerm), kRareCount);
    RETURN_IF_FAILED(text);
    report("rest-text", *text, *scan, 1.2);
    return {};
}
