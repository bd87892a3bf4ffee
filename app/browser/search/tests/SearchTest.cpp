/*
 * Runs searches through the shared search cache against a test catalog and checks which names the
 * page shows, in order. The fixture opens the catalog's library, sorts by name and counts
 * completed searches; `items()` and `names()` wait for the search under way before they read the
 * page. Where timing or failure matters, a relay is put between library and server to hold an
 * answer, refuse requests or count them. The cache and the app data are shared by the tests, so
 * the fixture sets the sort order and library anew and lets work settle at the end.
 */
#include "app/Utils/DXAppData.h"
#include "app/browser/search/AssetChanges.h"
#include "app/browser/search/AssetPresentation.h"
#include "app/browser/search/DXMediaCountService.h"
#include "app/browser/search/DXSearchCache.h"
#include "app/browser/search/Geocoder.h"
#include "catalog-client/core/AssetOperations.h"
#include "catalog-client/core/DXAsset.h"
#include "platform/Texts.h"
#include "platform/http/Client.h"
#include "platform/http/Server.h"
#include "tests/client/SecondMachine.h"
#include "tests/windows/WindowTest.h"

#include <QSemaphore>

using namespace client;
using namespace support;

namespace {

/// Stands between a library and its server. It counts the updates, and can hold an answer back or refuse a request.
class Relay {
public:
    // The direct connection is copied before the library is pointed at the relay, because the
    // relay forwards to it and the destructor restores it. Only the port differs between the two.
    explicit Relay(LibraryPtr library) : m_library(std::move(library)), m_direct(m_library->connection())
    {
        m_server = required(http::Server::start({.loopbackOnly = true, .handle = std::bind_front(&Relay::pass, this)}));
        DXConnection relayed = m_direct;
        relayed.port = m_server->port();
        m_library->setConnection(relayed);
    }

    // A handler may still be blocked in `acquire`; it must be let go before the server is
    // destroyed. The extra permit does no harm when nothing waits.
    ~Relay()
    {
        release.release();
        m_library->setConnection(m_direct);
    }

    // Atomic because the test sets and reads these while the server's handler uses them.
    std::atomic_bool holdsNextSearch = false;
    std::atomic_bool refuses = false;
    std::atomic_int updates = 0;
    std::atomic_int searches = 0;
    QSemaphore release;

private:
    http::ServerResponse pass(const http::ServerRequest& request)
    {
        // Requests are counted before they are refused, so a count shows what the library sent and
        // not what succeeded.
        updates += request.path.endsWith("/update");
        searches += request.path.endsWith("assets/search");
        if (refuses)
            return http::ServerResponse::withStatus(500);
        // `exchange` holds one search only and lets later ones overtake it. The flag turning false
        // also tells the test that the request has arrived. The real server is asked only after
        // the release.
        if (request.path.endsWith("assets/search") && holdsNextSearch.exchange(false))
            release.acquire();
        const auto reply = http::send({m_direct.url(request.target), request.method, request.headers, request.body});
        return http::ServerResponse::withData(reply ? reply->body : QByteArray(), "application/json");
    }

    const LibraryPtr m_library;
    const DXConnection m_direct;
    // Declared last and so destroyed first, while the semaphore and the connection that its
    // handler uses still exist.
    std::unique_ptr<http::Server> m_server;
};

class Search : public WindowTest {
protected:
    Search()
    {
        // A fixed order by name lets the tests compare the whole page as one string.
        preferences::sortFieldName.set("name");
        preferences::sortAscending.set(true);
        open(catalog.library());
        NOTI_SEARCH_COMPLETED.observe(&context, [this] { ++completions; });
    }

    ~Search() override { settle(); }

    // A function of its own because `ASSERT_TRUE` returns from where it stands, which a
    // constructor doesn't allow.
    static void open(const LibraryPtr& library)
    {
        DXAppData::sharedData().setCurrentLibrary(library);
        ASSERT_TRUE(waitUntil([] { return DXAppData::sharedData().isConnected(); }));
    }

    ThumbnailItemList items()
    {
        // Reading the page earlier would give the one from before the search. A timeout is
        // reported, and the test goes on with whatever page there is.
        EXPECT_TRUE(waitUntil([this] { return !search.isSearching(); }));
        return search.searchResult() ? search.searchResult()->items() : ThumbnailItemList();
    }

    QString names()
    {
        QStringList titles;
        for (const ThumbnailItemPtr& item : items())
            titles.append(item->imageTitle());
        return titles.join(' ');
    }

    TestClient catalog;
    DXSearchCache& search = DXSearchCache::sharedCache();
    QObject context;
    int completions = 0;
};

TEST_F(Search, EachKindFindsItsAssetsAndKeepsToThemUnderAText)
{
    const ProjectPtr group = required(catalog.project()->addGroupWithName("Day 1"));
    catalog.addAssets({{{"name", "beach"}, {"flagged", true}},
                       {{"name", "song"}, {"fileext", "wav"}, {"importer", "Watch Folder"}},
                       {{"name", "old"}, {"trash", true}}});
    // The only asset in the group and the only one with a location, so the group and map searches
    // can find nothing else.
    catalog.addAsset({{"name", "dunes"}, {"haslocation", true}, {"latitude", 52.5}, {"longitude", 4.5}}, group);

    // The order matters, since the shared cache carries its state from one case to the next. The
    // text "song" is typed during a map search, which ignores it, but it stays set: the project
    // search after it finds "song" alone and not "beach dunes song".
    const std::vector<std::pair<std::function<void()>, QString>> cases{
        {[&] { search.searchWithProject(nullptr); }, "beach dunes song"},
        {[&] { search.searchWithGroup(group); }, "dunes"},
        {[&] { search.searchWithAssetType(AssetType::Audio); }, "song"},
        {[&] { search.searchFlagged(); }, "beach"},
        {[&] { search.searchTrash(); }, "old"},
        {[&] { search.searchWithLastImport(); }, "beach dunes song"},
        {[&] { search.searchWithWatchFolder(); }, "song"},
        {[&] { search.searchInLiveFolders(); }, ""},
        {[&] { search.searchWithMapAddress({}); }, "dunes"},
        {[&] {
             // The region reaches from 48 to 52 degrees of latitude, so the asset at 52.5 lies
             // outside.
             search.searchWithMapRegion({50, 4, 2, 2});
         },
         ""},
        {[&] {
             // One degree more on each side gives 47 to 53, which takes in 52.5; the longitude 4.5
             // was within 2 to 6 both times.
             search.searchWithMapRegion({50, 4, 3, 2});
         },
         "dunes"},
        {[&] { search.searchWithString("song"); }, "dunes"}, // The map takes no text.
        {[&] { search.searchInProjects(); }, "song"},
    };
    for (const auto& [start, expected] : cases) {
        start();
        EXPECT_EQ(names(), expected) << "kind " << static_cast<int>(search.searchType());
    }
}

TEST_F(Search, InProjectsLeavesOutAssetsThatAreInNone)
{
    // With the two posted below, this makes three ways to have no project: an empty text, no field
    // and a null. The search must leave out all three.
    catalog.addAssets({{{"name", "inside"}}, {{"name", "left"}, {"project", ""}}});
    // Made by another client: with no project at all, or a nil one.
    for (const QVariantMap& outside :
         {QVariantMap{{"name", "missing"}, {"masterpath", "/Media/Master/a/b.mov"}},
          QVariantMap{{"name", "nil"}, {"masterpath", "/Media/Master/a/c.mov"}, {"project", QVariant()}}})
        required(catalog.library()->postItems("assets/create", {outside}));
    search.searchWithProject(nullptr);
    EXPECT_EQ(names(), "inside left missing nil");
    search.searchInProjects();
    EXPECT_EQ(names(), "inside");
}

TEST_F(Search, ATypedWordIsFoundWithoutRegardToCaseOrAccentsButAStoredConditionKeepsItsOwn)
{
    catalog.addAssets({{{"name", "Beach Sunset"}},
                       {{"name", "Caf\u00e9 at dawn"}, {"tags", QStringList{"Harbour"}}},
                       {{"name", "beachball"}}});
    search.searchWithProject(nullptr);
    // The third text finds "Harbour" in the tags, not in a name. In the last, both words must
    // match, so "beachball" drops out for want of "sun".
    const std::pair<QString, QString> typed[] = {
        {"beach", "Beach Sunset beachball"},
        {"CAFE", "Caf\u00e9 at dawn"},
        {"harbour OR sunset", "Beach Sunset Caf\u00e9 at dawn"},
        {"beach AND SUN", "Beach Sunset"},
    };
    for (const auto& [text, expected] : typed) {
        search.searchWithString(text);
        EXPECT_EQ(names(), expected) << qPrintable(text);
    }

    // A smart box's condition, as the condition editor stores it, still minds the case.
    search.searchWithString({});
    // The lower-case "beach" matches "beachball" but not "Beach Sunset".
    search.searchWithPredicate(Predicate::compare("name", Predicate::Operator::Contains, "beach"));
    EXPECT_EQ(names(), "beachball");
    // A typed text narrows the stored condition without changing how that one compares: "BALL"
    // still finds "beachball".
    search.searchWithString("BALL");
    EXPECT_EQ(names(), "beachball");
    // "Beach Sunset" would match this text, but the stored condition has already ruled it out.
    search.searchWithString("SUNSET");
    EXPECT_EQ(names(), "");
}

TEST_F(Search, OnlyTheSecondOfTwoSearchesShowsEvenWhenTheFirstAnswersLast)
{
    catalog.addAssets({{{"name", "beach"}, {"flagged", true}}, {{"name", "song"}, {"fileext", "wav"}}});
    Relay relay(catalog.library());
    relay.holdsNextSearch = true;
    search.searchFlagged();
    // The first search must have reached the relay before the second starts; otherwise the two
    // could be merged into one request and nothing would answer late.
    ASSERT_TRUE(waitUntil([&] { return !relay.holdsNextSearch; }));
    search.searchWithAssetType(AssetType::Audio);
    EXPECT_EQ(names(), "song");

    // The held answer arrives only now, after the second page is shown. It may neither replace
    // that page nor count as a completion.
    relay.release.release();
    settle();
    EXPECT_EQ(names(), "song");
    EXPECT_EQ(completions, 1);
}

TEST_F(Search, KeysTypedFasterThanSearchesAnswerShowOnlyTheLastTextAndNeverWaitForTheOthers)
{
    catalog.addAssets({{{"name", "Sunset"}}, {{"name", "Summit"}}, {{"name", "Dunes"}}});
    search.searchWithProject(nullptr);
    EXPECT_EQ(names(), "Dunes Summit Sunset");
    // The project search has to be over before the count is reset, or its completion could be
    // added to those counted below.
    settle();
    completions = 0;

    // Keys that come before the program turns back to its events ask the server once, for the whole word.
    Relay relay(catalog.library());
    // The loop never returns to the event loop, so all six texts are set before a request can go
    // out.
    for (const QString text : {"S", "Su", "Sun", "Suns", "Sunse", "Sunset"})
        search.searchWithString(text);
    EXPECT_EQ(names(), "Sunset");
    EXPECT_EQ(relay.searches, 1);

    // A search that the server is still answering holds up none that overtake it, and its late page is dropped.
    relay.holdsNextSearch = true;
    // "u" matches all three names, so its late page would be plainly different from the "Dunes"
    // expected below.
    search.searchWithString("u");
    ASSERT_TRUE(waitUntil([&] { return !relay.holdsNextSearch; }));
    search.searchWithString("Dun");
    EXPECT_EQ(names(), "Dunes");
    relay.release.release();
    settle();
    EXPECT_EQ(names(), "Dunes");
    // One request for "Sunset", one for "u" and one for "Dun". Only the first and the last
    // complete, hence two completions.
    EXPECT_EQ(relay.searches, 3);
    EXPECT_EQ(completions, 2);
}

TEST_F(Search, ATextTypedWhileTheFirstPageIsOnItsWayIsApplied)
{
    catalog.addAssets({{{"name", "Sunset"}}, {{"name", "Dunes"}}});
    Relay relay(catalog.library());
    relay.holdsNextSearch = true;
    search.searchWithProject(nullptr);
    ASSERT_TRUE(waitUntil([&] { return !relay.holdsNextSearch; }));
    // Makes sure that there is no earlier page to fall back on when the text is typed.
    ASSERT_FALSE(search.searchResult());

    // Waiting for a page to be stored would show every asset under a field that reads "Dun".
    search.searchWithString("Dun");
    EXPECT_EQ(names(), "Dunes");
    relay.release.release();
    settle();
    EXPECT_EQ(names(), "Dunes");
    // The unfiltered search that was held back never completes; only the one with the text does.
    EXPECT_EQ(completions, 1);
}

TEST_F(Search, ARefreshKeepsTheItemsOfUnchangedRecordsAndTakesTheOthersAnew)
{
    const AssetList stored = catalog.addAssets({{{"name", "beach"}}, {{"name", "dunes"}}});
    search.searchWithProject(nullptr);
    const ThumbnailItemList before = items();
    ASSERT_EQ(before.size(), 2);
    // Known only in memory and not in the catalog, so it survives the refresh only if the item
    // itself does.
    presentation::setOnline(before[0]->asset(), true);

    catalog.addAssets({{{"name", "cliff"}}});
    // Changes "dunes" in the catalog while the page still holds the old record.
    ASSERT_OK(AssetOperations(catalog.library()).updateAssets({stored[1]}, QVariantMap{{"rating", 4}}));
    search.refresh();
    const ThumbnailItemList after = items();
    EXPECT_EQ(names(), "beach cliff dunes");
    ASSERT_EQ(after.size(), 3);
    // Compares the pointers: the very same item must come back, not an equal one.
    EXPECT_EQ(after[0], before[0]) << "with what was found out about it";
    EXPECT_EQ(presentation::online(after[0]->asset()), presentation::Online::Yes);
    // "cliff" now sorts between the two, so "dunes" has moved from index 1 to 2.
    EXPECT_NE(after[2], before[1]);
    EXPECT_EQ(after[2]->asset()->rating(), 4);
    EXPECT_EQ(before[1]->asset()->rating(), 0) << "The page before is left as it was";
}

TEST_F(Search, ARefreshOfAnUnchangedPageKeepsEveryItemAndAnyChangedRecordGetsANewOne)
{
    const AssetList stored =
        catalog.addAssets({{{"name", "beach"}}, {{"name", "cliff"}}, {{"name", "dunes"}}, {{"name", "field"}}});
    search.searchWithProject(nullptr);
    const ThumbnailItemList before = items();
    ASSERT_EQ(before.size(), 4);
    for (const ThumbnailItemPtr& item : before) {
        // Both marks are set so that the refresh can be seen to keep the one for the master and
        // the one for the preview.
        presentation::setOnline(item->asset(), true);
        presentation::setPreviewOnline(item->asset(), false);
    }
    search.refresh();
    ASSERT_EQ(items(), before);
    for (const ThumbnailItemPtr& item : before) {
        EXPECT_EQ(presentation::online(item->asset()), presentation::Online::Yes);
        EXPECT_EQ(presentation::previewOnline(item->asset()), presentation::Online::No);
    }

    // A field stored at the top, one stored deeper, and one changed here that the catalog does not hold.
    ASSERT_OK(AssetOperations(catalog.library()).updateAssets({stored[0]}, QVariantMap{{"rating", 4}}));
    ASSERT_OK(AssetOperations(catalog.library()).updateAssets({stored[1]}, QVariantMap{{"custom.take", 2}}));
    // Never saved, so the catalog's record is unchanged. The refresh must still notice the
    // difference and go by the catalog.
    before[2]->asset()->setMetaValue("unsaved", u"custom.note");
    search.refresh();
    const ThumbnailItemList after = items();
    EXPECT_EQ(names(), "beach cliff dunes field");
    ASSERT_EQ(after.size(), 4);
    EXPECT_NE(after[0], before[0]);
    EXPECT_EQ(after[0]->asset()->rating(), 4);
    EXPECT_NE(after[1], before[1]);
    EXPECT_EQ(after[1]->asset()->metaValue(u"custom.take"), 2);
    EXPECT_NE(after[2], before[2]);
    EXPECT_FALSE(after[2]->asset()->metaValue(u"custom.note").isValid());
    // The untouched record is the control: changes to its neighbours must not cost it its item.
    EXPECT_EQ(after[3], before[3]);
}

TEST_F(Search, ALateOrEmptyAddressAnswerIsTreatedLikeAnyReply)
{
    catalog.addAssets({{{"name", "dunes"}, {"haslocation", true}, {"latitude", 52.5}, {"longitude", 4.5}},
                       {{"name", "studio"}, {"flagged", true}}});
    // Stands in for the map service. It knows one address, whose "&" arrives whole only if the
    // request escapes it, and answers any other with an empty list.
    const auto geocoder = required(http::Server::start(
        {.loopbackOnly = true, .handle = [](const auto& request) {
             const bool isKnown = request.query.value("q") == "North & Sea";
             return http::ServerResponse::withData(isKnown ? R"([{"boundingbox": ["52", "53", "4", "6"]}])" : "[]",
                                                   "application/json");
         }}));
    geocoder::serviceURL.set(formatText("http://127.0.0.1:%d/search", geocoder->port()));

    search.searchWithMapAddress("North & Sea");
    EXPECT_EQ(names(), "dunes");
    // From the box 52, 53, 4, 6: the centre is 52.5, 5, and half of each side is 0.5 and 1.
    EXPECT_EQ(search.searchMapRegion(), (MapRegion{52.5, 5, 0.5, 1}));
    search.searchWithMapAddress("Atlantis");
    EXPECT_EQ(names(), "");
    EXPECT_EQ(search.searchResult()->searchType(), SearchKind::MapAddress);

    // The flagged search starts while the address is still being looked up. "studio" has no
    // location and "dunes" no flag, so the names tell which search won.
    search.searchWithMapAddress("North & Sea");
    search.searchFlagged();
    settle();
    EXPECT_EQ(names(), "studio");

    // With no service to ask, the search fails and says so, rather than finding nothing.
    geocoder::serviceURL.set(formatText("http://127.0.0.1:%d/search", reservePort()));
    search.searchWithMapAddress("North & Sea");
    EXPECT_EQ(names(), "");
    ASSERT_TRUE(search.searchResult()->error());
    EXPECT_EQ(search.searchResult()->error()->description, LocalizedString("map.place.cant.look.up", "North & Sea"));
}

TEST_F(Search, BadTextsAndOddRepliesEndTheSearch)
{
    catalog.addClips(1);
    search.searchWithProject(nullptr);
    items();
    // The quote is never closed, so the text can't be read as a condition; the user gets an alert
    // and no search is left running.
    search.searchWithString("\"open");
    EXPECT_FALSE(search.isSearching());
    EXPECT_FALSE(presenter.takeAlert().isEmpty());
    search.setSearchString({});

    // An empty page of a search that has matches is asked for again, but only once.
    const DXSearchResponse hollow{.pageIndex = 5, .pageLimit = 0, .totalCount = 250};
    // Passing the current tag makes the made-up reply count as the answer to the current search.
    search.setResult(search.searchTagIndex(), hollow);
    EXPECT_TRUE(search.isSearching());
    search.setResult(search.searchTagIndex(), hollow);
    EXPECT_FALSE(search.isSearching());
    // A page limit of 0 means that everything is on one page, so the total of 250 is not divided
    // by it.
    EXPECT_EQ(search.searchResult()->pageCount(), 1);
    // The repeated request is still on its way and should be done before the relay takes over the
    // connection.
    settle();

    Relay relay(catalog.library());
    relay.refuses = true;
    search.refresh();
    // A refused refresh replaces the page with an empty one that carries the error; the old items
    // don't stay on screen.
    EXPECT_EQ(names(), "");
    EXPECT_TRUE(search.searchResult()->error());
}

TEST_F(Search, ThePageFollowsOnlyTheChangesThatSucceeded)
{
    catalog.addAssets({{{"name", "a"}, {"flagged", true}},
                       {{"name", "b"}, {"flagged", true}},
                       {{"name", "c"}, {"flagged", true}},
                       {{"name", "d"}, {"flagged", true}}});
    search.searchFlagged();
    const ThumbnailItemList all = items();
    // An error that names no failed items counts as a failure of all four, so nothing leaves the
    // page.
    DXSearchResult::deleteItems(all, Error{"Test", 1, "No list of failures"});
    EXPECT_EQ(names(), "a b c d");
    // Of "a" and "b", only "a" is listed as failed, so only "b" goes.
    DXSearchResult::deleteItems(all.first(2),
                                Error{"Test", 1, {}, {{kFailAssetsKey, QStringList{all[0]->asset()->id()}}}});
    EXPECT_EQ(names(), "a c d");

    // Taking the flag from "c" means that it no longer belongs to a search for flagged assets, and
    // the page drops it.
    changes::toggleFlag({all[2]});
    settle();
    EXPECT_EQ(names(), "a d");
    // Four less "b" and "c". The lookup must follow too: "d" has moved from index 3 to 1.
    EXPECT_EQ(search.searchResult()->totalSearchCount(), 2);
    EXPECT_EQ(search.searchResult()->indexOfAssetID(all[3]->asset()->id()), 1);

    Relay relay(catalog.library());
    relay.refuses = true;
    changes::rename({all[0]}, {"never stored"});
    EXPECT_FALSE(presenter.takeAlert().isEmpty());
    EXPECT_EQ(names(), "a d");
}

TEST_F(Search, AReadOnlyLibraryRefusesEveryEditAndSendsNothing)
{
    SecondMachine other({.shared = true});
    const LibraryPtr library = other.connect();
    open(library);
    Relay relay(library);
    // The asset exists only here, which is enough because every edit should be refused before
    // anything is sent.
    const ThumbnailItemList selected{DXSearchCache::createThumbnailItemWithAsset(DXAsset::assetWithName("clip"))};

    changes::toggleFlag(selected);
    changes::setRating(selected, 3);
    changes::setColorLabel(selected, ColorLabel::Red);
    changes::setRole(selected, content::RoleKind::Video, "titles");
    changes::rename(selected, {"other"});
    changes::setMetadata(selected, {{"dc.title", "other"}});
    // One alert for each of the six calls, in their order. Setting a role shares the text for
    // renaming, hence "rename" twice.
    for (const char* kind : {"flag", "rating", "color", "rename", "rename", "change"})
        EXPECT_EQ(presenter.takeAlert(), LocalizedString(formatText("meta.%s.permission.deny", kind)));
    settle();
    EXPECT_EQ(relay.updates, 0);
}

TEST_F(Search, MediaCountsComeASecondAfterTheyAreAskedFor)
{
    catalog.addAssets({{{"flagged", true}}, {{"fileext", "wav"}}, {{"trash", true}}});
    std::map<EventType, qint64> counts;
    DXMediaCountService& service = DXMediaCountService::sharedService();
    QObject::connect(&service, &DXMediaCountService::counted, &context,
                     [&](EventType type, qint64 count) { counts[type] = count; });
    service.updateAll();
    // Moves the test's clock past the delay, so the test needn't wait a real second.
    Clock::advance(1s);
    // Each type is reported by itself, so the map is complete only when all eight have come in.
    ASSERT_TRUE(waitUntil([&] { return counts.size() == 8; }));
    using enum EventType;
    // The asset in the trash counts under Trash alone: AllMedia is 2, the flagged video and the
    // audio file.
    EXPECT_EQ(
        counts,
        (std::map<EventType, qint64>{
            {AllMedia, 2}, {Video, 1}, {Audio, 1}, {Image, 0}, {Document, 0}, {Extra, 0}, {Flagged, 1}, {Trash, 1}}));
}

TEST_F(Search, PathsFollowTheKindOfLibraryAndNeverLeaveItsPackage)
{
    const AssetPtr asset = catalog.addAsset({{"previewpath", "/Media/Preview/a.mp4"},
                                             {"mediainfo", QVariantMap{{"duration", "01:02:03.5"}}},
                                             {"vuzurozu", QVariantMap{{"JobStatus", 2}}}});
    // One hour, two minutes and 3.5 seconds: 3600 + 120 + 3.5.
    EXPECT_EQ(presentation::durationSeconds(asset), 3723.5);
    EXPECT_EQ(presentation::jobStatus(asset), ReviewStatus::Approved);
    EXPECT_EQ(presentation::mountPreviewPath(asset), catalog.library()->packageFolder() + "/Media/Preview/a.mp4");

    SecondMachine other;
    // The same asset now resolves against the other machine's folder, since paths follow the
    // library that is open and not the one the asset came from.
    open(other.connect());
    EXPECT_EQ(presentation::mountMasterPath(asset), other.packageFolder() + asset->masterPath());
    EXPECT_EQ(presentation::localThumbnailPath(asset), "");
    // A path that climbs out of the package gives an empty path, not one outside it.
    asset->setPreviewPath("/../../secret");
    EXPECT_EQ(presentation::mountPreviewPath(asset), "");

    // A reference has no copy in the package, so its master is the file that it was imported from.
    asset->setImportType(ImportType::Reference);
    asset->setImportFromPath(makeFile("card/a.mov"));
    EXPECT_EQ(presentation::mountMasterPath(asset), asset->importFromPath());
    // While a duplicate's copy is still running it has no master yet, and the source must not be
    // passed off as one.
    asset->setIsDuplicated(true);
    asset->setImportStatus(ImportStatus::Running);
    EXPECT_EQ(presentation::mountMasterPath(asset), "");
}

} // namespace
