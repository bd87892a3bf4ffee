/*
 * Drives the catalog service from outside and checks what its callers see: control calls and their
 * error codes, HTTP replies, reports sent to the client, and the processes, ports and files left
 * behind. The fixture sets up a catalog with one library for each of its tests, and its helpers
 * ask the service afresh at every call, so a test saves the values it wants to compare later.
 * Reports come in their own time, so they are gathered in guarded members and awaited with
 * `waitUntil`. The tests without the fixture cover the service link, database processes, media
 * access and the host program.
 */
#include "CorvixWAS/access/Authority.h"
#include "CorvixWAS/libraries/DXMongo.h"
#include "CorvixWAS/libraries/DatabaseProgram.h"
#include "platform/Files.h"
#include "platform/Folders.h"
#include "platform/Guarded.h"
#include "platform/Json.h"
#include "platform/Machine.h"
#include "platform/http/Server.h"
#include "platform/sqlite/Database.h"
#include "service-links/request/DXUtilities.h"
#include "service-links/request/Vocabulary.h"
#include "tests/catalog/TestCatalog.h"
#include "tests/support/Programs.h"
#include "tests/support/TestSupport.h"

#include <csignal>
#include <unistd.h>

using namespace support;
using namespace DXCorvixService;
using server::DatabaseStatus;

namespace {

class Service : public testing::Test {
protected:
    // Gives the catalog the handlers for the service's reports. They write to this fixture's
    // members, so those members must exist before the catalog starts and outlive it.
    ipc::Exports client()
    {
        ipc::Exports exports;
        exports.on(DXCorvixClient::corvixLibrary,
                   [this](const QString&, int state) { states.with([&](QList<int>& list) { list.append(state); }); });
        exports.on(DXCorvixClient::corvixLibraryDeletedWithLibraries,
                   [this](const QVariantList& entries) { deleted.set(entries); });
        exports.on(DXCorvixClient::corvixLibraryIndexing, [this](const QString&, double fraction) {
            indexing.with([&](QList<double>& list) { list.append(fraction); });
        });
        return exports;
    }
    // Asks the service anew each time. A refused call gives an empty map, in which a pid or port
    // reads as 0 through `toInt`.
    QVariantMap record() const { return catalog.control().call(getLibraryForDBName, {library.dbName}).valueOr({}); }
    mongo::Collection assets() const { return mongo::Client(record()["dbport"].toInt()).collection("corvix.assets"); }
    // The matches that the control channel counts for a query. It is an invalid value when the
    // search fails, which differs from a total of nothing found.
    QVariant total(const QString& query) const
    {
        return catalog.control().call(searchLibraryWithDBName, {library.dbName, query}).valueOr({})["total"];
    }

    // The order of these members matters: the lists are built before `catalog`, whose handlers
    // fill them, and destroyed after it. `library` in turn needs the catalog, and `databaseFolder`
    // needs the library's name.
    Guarded<QList<int>> states;
    Guarded<QVariantList> deleted;
    Guarded<QList<double>> indexing;
    TestCatalog catalog{client()};
    const TestLibrary library = catalog.addLibrary();
    const QString databaseFolder = server::databaseprogram::databasesFolder() + "/" + library.dbName;
};

TEST_F(Service, RefusedLaunchesAndLoadsHarmNothing)
{
    // The whole record is kept, pid and ports included, so the comparison below also shows that
    // the database was not restarted.
    const QVariantMap before = record();
    ASSERT_EQ(before["status"], 1);
    // A second web server is refused with 11 even on another port, while launching a library that
    // already runs succeeds and changes nothing.
    EXPECT_EQ(errorCode(catalog.control().call(launchWebServerWithPort, {reservePort()})), 11);
    EXPECT_OK(catalog.control().call(launchLibraryForDBName, {library.dbName}));
    // Both ways of reading the registry must refuse this text with 6 and keep the libraries they
    // have.
    ASSERT_OK(files::write(DXUtilities::localLibraryFilePath(), "not a property list"));
    EXPECT_EQ(errorCode(catalog.control().call(loadLibraryWithCompletion)), 6);
    EXPECT_EQ(errorCode(catalog.control().call(updateLibraryWithCompletion)), 6);

    EXPECT_EQ(record(), before);
    EXPECT_OK(assets().count());
    EXPECT_EQ(catalog.control().call(getWebServerPortCompletion).valueOr({}), catalog.port());
}

TEST_F(Service, StopsEverythingAndLaunchesOnlyOnAFreePort)
{
    // Taken before the stop, since the record has no pid afterwards.
    const int database = record()["pid"].toInt();
    ASSERT_OK(catalog.control().call(stopWebServerCompletion));
    EXPECT_FALSE(processes::isRunning(database));
    // The map sorts its keys, hence the alphabetical list. The library's own entries, such as its
    // name and pid, are gone, and these five remain.
    EXPECT_EQ(record().keys(), (QStringList{"dbport", "port", "shared", "status", "type"}));
    // The port given and the two after it must all come free. They are awaited, as they may be
    // released a moment after the call returns.
    for (const int offset : {0, 1, 2})
        EXPECT_TRUE(waitUntil([&] { return machine::isPortFree(catalog.port() + offset); })) << offset;

    // Holds the catalog's port, so that the launch fails with 12 and leaves no web server running.
    auto squatter =
        http::Server::start({.port = catalog.port(), .handle = [](auto&) { return http::ServerResponse(); }});
    ASSERT_OK(squatter);
    EXPECT_EQ(errorCode(catalog.control().call(launchWebServerWithPort, {catalog.port()})), 12);
    // The fallback is true, so a ping that fails altogether doesn't pass for the answer false.
    EXPECT_FALSE(catalog.control().call(pingWithReply).valueOr(true));
    // Destroys the server and so frees the port; the same launch then succeeds.
    squatter->reset();
    EXPECT_OK(catalog.control().call(launchWebServerWithPort, {catalog.port()}));
    EXPECT_EQ(codeOf(catalog.get("ping")), 0);
}

TEST_F(Service, ComesBackOnItsPortWithItsDataWhenKilled)
{
    ASSERT_OK(assets().insert({{"name", "kept"}}));
    const int database = record()["pid"].toInt();
    catalog.killAndAwaitRecovery();

    EXPECT_EQ(codeOf(catalog.get(library.path())), 0);
    EXPECT_EQ(total("name == \"kept\""), "1");
    // An unfinished query is an error, so there is no total at all, not a total of 0.
    EXPECT_FALSE(total("name ==").isValid());
    // The database from before the kill must not live on beside the one that the recovered service
    // uses.
    EXPECT_FALSE(processes::isRunning(database));
}

TEST_F(Service, SixteenClientsWritingAndSearchingLoseNothing)
{
    constexpr int kClients = 16;
    constexpr int kAssetsEach = 10;
    // The page holds one asset at most, but the total counts all matches: a client's third round
    // gives 3.
    const auto found = [&](const QString& query) {
        return catalog.post(library.path("assets/search"), {{"query", query}, {"page", 0}, {"limit", 1}})["total"];
    };
    // Runs on sixteen threads at once. Each client has a name of its own and searches for exactly
    // that name, so its count is exact after each round, whatever the others write meanwhile.
    const auto work = [&](const QString& name) {
        for (int count = 1; count <= kAssetsEach; ++count) {
            const QVariantMap asset{{"name", name}, {"masterpath", "/Media/Master/clip.mov"}};
            const QVariantMap created = catalog.postItems(library.path("assets"), {asset});
            const QVariantMap change{{"_id", itemsOf(created).value(0)["_id"]}, {"rating", 5}};
            EXPECT_EQ(codeOf(catalog.postItems(library.path("assets/update"), {change})), 0);
            EXPECT_EQ(found("name == \"" + name + "\""), count);
        }
    };
    {
        // The threads join at the end of this block, so the restart comes only after the last
        // write.
        std::vector<std::jthread> clients;
        for (int client = 0; client < kClients; ++client)
            clients.emplace_back(work, QString("client %1").arg(client));
    }
    catalog.restart();
    // Each created asset was also rated, so 16 * 10 = 160 must be found. The restart in between
    // shows that they were stored and not just held in memory.
    EXPECT_EQ(found("rating == 5"), kClients * kAssetsEach);
}

TEST_F(Service, ReportsADatabaseThatDiesAndLaunchesItAgain)
{
    ::kill(record()["pid"].toInt(), SIGKILL);
    // Compares the whole list gathered since the catalog started, so a further state reported
    // before or between these two would keep it from matching.
    EXPECT_TRUE(waitUntil([&] { return states.get() == QList{2, 0}; }));
    EXPECT_EQ(record()["dbport"], 0);
    EXPECT_OK(catalog.control().call(launchLibraryForDBName, {library.dbName}));
    // The new process answers a search that matches everything; the library was empty, hence "0"
    // and not an invalid value.
    EXPECT_EQ(total("TRUEPREDICATE"), "0");
}

TEST_F(Service, MergesTheRegistryFile)
{
    const QVariantMap before = record();
    // One change to the file carries both kinds of field: the new name is taken over, while the
    // port of the running library stays, as does its process.
    catalog.changeLibrary(library, {{"name", "Renamed"}, {"port", 1}});
    EXPECT_EQ(record()["name"], "Renamed");
    EXPECT_EQ(record()["port"], before["port"]);
    EXPECT_EQ(record()["pid"], before["pid"]);

    // With another name in the file, the library known until now has gone from the registry. Its
    // database ends, and its path answers 8. The pid comes from `before`, because its record can't
    // be asked for any more.
    catalog.changeLibrary(library, {{"dbname", "other"}});
    EXPECT_FALSE(processes::isRunning(before["pid"].toInt()));
    EXPECT_EQ(codeOf(catalog.get(library.path())), 8);
    EXPECT_EQ(errorCode(catalog.control().call(launchLibraryForDBName, {"other"})), 5) << "it has no folder";
}

TEST_F(Service, AddsAndRemovesLibraries)
{
    const auto add = [&](const QVariantMap& entry) {
        return errorCode(catalog.control().call(addLibraryWith, {entry}));
    };
    // In turn: a name already taken, a name that would lead out of the folder, and a library of
    // type 1.
    EXPECT_EQ(add({{"dbname", library.dbName}}), 9);
    EXPECT_EQ(add({{"dbname", "../up"}}), 3);
    EXPECT_EQ(add({{"dbname", "remote"}, {"type", 1}}), 10);
    // Ending "remote" answers 10, as adding it did, and not the 8 that a launch gives for an
    // unknown name.
    EXPECT_EQ(errorCode(catalog.control().call(terminateLibraryForDBName, {"remote"})), 10);
    EXPECT_EQ(errorCode(catalog.control().call(launchLibraryForDBName, {"unknown"})), 8);

    const int database = record()["pid"].toInt();
    // Puts a file where the library keeps its backups, so that the removal has something to delete
    // there.
    ASSERT_OK(files::write(library.file("Database/" + library.dbName + "/backup"), "data"));
    ASSERT_OK(catalog.control().call(removeLibraryWithDBName, {library.dbName}));
    EXPECT_FALSE(processes::isRunning(database));
    // The fallback is a list with "?", so a folder that can't be read doesn't pass for an empty
    // one. The library's own folder is emptied, while the service's database folder stays.
    EXPECT_EQ(files::list(library.file("Database")).valueOr({"?"}), QStringList());
    EXPECT_TRUE(files::isFolder(databaseFolder));
    // The report has one entry, and that entry holds the name and nothing else.
    EXPECT_TRUE(waitUntil([&] { return deleted.get() == QVariantList{QVariantMap{{"dbname", library.dbName}}}; }));
}

TEST(ServiceLink, ANewClientReplacesTheOldAndStopsItsDatabases)
{
    // The handler keeps a reference to the flag and may run on another thread, so the flags are
    // atomic and are declared before the connections that use them.
    const auto connect = [](std::atomic_bool& greeted) {
        ipc::Endpoint endpoint;
        endpoint.exports.on(DXCorvixClient::corvixServiceLaunched, [&greeted] { greeted = true; });
        return ipc::Connection::toService(kDXCorvixServiceName, endpoint);
    };
    std::atomic_bool firstGreeted = false, secondGreeted = false;
    const auto first = connect(firstGreeted);
    ASSERT_OK(first->call(addLibraryWith, {QVariantMap{{"dbname", "db"}}}));

    const auto second = connect(secondGreeted);
    // The library that the first client added is still known, but its database is down: status 0,
    // until the launch below makes it 1.
    EXPECT_EQ(second->call(getLibraryForDBName, {"db"}).valueOr({})["status"], 0);
    EXPECT_OK(second->call(launchLibraryForDBName, {"db"}));
    EXPECT_TRUE(waitUntil([&] { return firstGreeted && secondGreeted; }));
    EXPECT_EQ(second->call(getLibraryForDBName, {"db"}).valueOr({})["status"], 1);
}

TEST(Databases, CleanUpTouchesOnlyThisInstallation)
{
    // Only the folders tell the two databases apart: this one lies in the installation's databases
    // folder, the other one elsewhere. Both run at once, so their ports must differ.
    const QString ourFolder = server::databaseprogram::databasesFolder() + "/db";
    ASSERT_OK(files::makeFolder(ourFolder));
    server::DXMongo ours(ourFolder, [](DatabaseStatus) {});
    server::DXMongo theirs(makeFolder("elsewhere/db"), [](DatabaseStatus) {});
    ASSERT_TRUE(ours.launch() && theirs.launch());
    EXPECT_NE(ours.dbPort(), theirs.dbPort());

    server::DXMongo::killThemAll();
    // The object notices the end of its process a little later, so its state is awaited; the other
    // server must still answer.
    EXPECT_TRUE(waitUntil([&] { return ours.dbState() == DatabaseStatus::Stopped; }));
    EXPECT_OK(theirs.client().value().ping());
}

TEST(Databases, AServerThatEndsAtOnceFailsTheLaunch)
{
    // This program ends at once with a failure, in place of a database server.
    qputenv("TROVANE_MONGOD", "/bin/false");
    QList<DatabaseStatus> reports;
    server::DXMongo database(makeFolder("db"), [&](DatabaseStatus status) { reports.append(status); });
    EXPECT_FALSE(database.launch());
    // Just the first two reports are checked; whatever follows them is left open.
    EXPECT_EQ(reports.mid(0, 2), (QList{DatabaseStatus::Launching, DatabaseStatus::Stopped}));
    EXPECT_EQ(database.dbPort(), 0);
}

TEST(Authority, MediaOfUnsharedLibrariesStayOnThisComputer)
{
    using server::authority::mayFetchMedia;
    // An address elsewhere needs a shared library, while this computer, here as the IPv6 loopback,
    // gets the media of an unshared one too.
    EXPECT_TRUE(mayFetchMedia("192.0.2.7", {.isShared = true}));
    EXPECT_FALSE(mayFetchMedia("192.0.2.7", {.isShared = false}));
    EXPECT_TRUE(mayFetchMedia("::1", {.isShared = false}));
    // The library's type counts before the rest: a network library is refused even though it is
    // shared and asked for from this computer.
    EXPECT_FALSE(mayFetchMedia("127.0.0.1", {.isShared = true, .type = server::LibraryType::Network}));
}

TEST(CatalogHost, PrintsCredentialsAndEndsWithItsInput)
{
    const int port = reservePort();
    auto host = startPiped({folders::program("catalog-host"), {"--port", QString::number(port)}});
    ASSERT_OK(host);
    const std::optional<QByteArray> printed = readLine(host->output, 90s);
    ASSERT_TRUE(printed);
    const QVariantMap line = json::parseObject(*printed).valueOr({});
    EXPECT_EQ(line["port"], port);

    // The printed line must be enough to get in: the ID and password from it are used for a real
    // request.
    const http::BasicCredentials credentials{line["id"].toString(), line["password"].toString()};
    EXPECT_EQ(TestCatalog::send({.url = QString("http://127.0.0.1:%1/corvix/libraries").arg(port),
                                 .headers = {{"Authorization", credentials.toHeader()}}})
                  .status,
              200);

    // The end of its input is the host's signal to quit, and it must do so with exit code 0.
    host->input.close();
    EXPECT_EQ(host->process->wait(90s), 0);
    char more = 0;
    // A read of 0 bytes means the end of the output. Anything printed after the first line would
    // give 1.
    EXPECT_EQ(::read(host->output.get(), &more, 1), 0) << "it printed more than its line";
    EXPECT_TRUE(machine::isPortFree(port));
}

} // namespace

TEST_F(Service, FindsTextsThroughIndexesThatEveryLaunchCompletes)
{
    ASSERT_OK(assets().insertMany({{{"name", "Heron at dusk"}, {"tags", QVariantList{"bird"}}, {"trash", false}},
                                   {{"name", "Pier"}, {"dc", QVariantMap{{"description", "a grey heron"}}}},
                                   {{"name", "Jetty"}, {"importfrompath", "/cards/Heron/A001.mov"}}}));
    const auto found = [&](const QString& query) {
        return catalog.post(library.path("assets/search"), {{"query", query}})["total"].toInt();
    };
    const auto indexes = [&] { return assets().indexNames().valueOr({}); };
    EXPECT_THAT(indexes(),
                testing::IsSupersetOf({"search_field_text", "rating_-1", "importdate_-1", "trash_1_importdate_-1"}));
    // Asks for four fields, so "Heron at dusk" matches by name and "Jetty" by its path. "Pier" has
    // the word only in its description, which isn't among them, hence 2.
    const QString searchField =
        "name CONTAINS[cd] 'heron' OR tags CONTAINS[cd] 'heron' OR fileext CONTAINS[cd] 'heron' "
        "OR importfrompath CONTAINS[cd] 'heron'";
    EXPECT_EQ(found(searchField), 2);

    // A field that the search field was told to look in as well gets an index of its own after its first search.
    EXPECT_EQ(found("name CONTAINS 'heron' OR dc.description CONTAINS 'heron'"), 1);
    // The index is made after the search has answered, so it has to be awaited.
    EXPECT_TRUE(waitUntil([&] { return indexes().contains("search_text_dc.description"); }));
    EXPECT_EQ(found("dc.description CONTAINS 'grey heron'"), 1);

    // A library made before has the search field's fields in two text indexes, and lacks the compound one: its next
    // launch drops those, and makes the new ones from the documents.
    ASSERT_OK(assets().createTextIndex("search_text", {"name", "tags", "fileext"}));
    ASSERT_OK(assets().createTextIndex("search_text_importfrompath", {"importfrompath"}));
    // The database must be down before its file is changed directly. The block below closes the
    // file again before the next launch.
    ASSERT_OK(catalog.control().call(terminateLibraryForDBName, {library.dbName}));
    {
        auto database = sqlite::Database::open(databaseFolder + "/documents.sqlite");
        ASSERT_OK(database);
        // The names are stored as blobs, and SQLite never finds a text equal to a blob, hence the
        // casts. Exactly two rows must go, or the launch would have less to make anew.
        ASSERT_EQ((*database)
                      ->execute("DELETE FROM indexes WHERE name IN (CAST('search_field_text' AS BLOB), "
                                "CAST('trash_1_importdate_-1' AS BLOB))")
                      .valueOr(0),
                  2);
    }
    // Forgets the progress of earlier launches, so that the list below is this launch's alone.
    indexing.set({});
    ASSERT_OK(catalog.control().call(launchLibraryForDBName, {library.dbName}));
    // Asked without waiting: the indexes must be there when the launch returns. The progress
    // reports may still be on their way.
    EXPECT_THAT(indexes(), testing::IsSupersetOf({"search_field_text", "trash_1_importdate_-1"}));
    EXPECT_FALSE(indexes().contains("search_text") || indexes().contains("search_text_importfrompath"));
    // The fractions are compared exactly: 3 / 5.0 equals 0.6, but adding up 0.2 three times gives
    // 0.6000000000000001 and would not match.
    EXPECT_TRUE(waitUntil([&] { return indexing.get() == QList<double>{0, 0.2, 0.4, 0.6, 0.8, 1}; }))
        << indexing.get().size();
    // Only "Heron at dusk" has a `trash` field. "Jetty" has none, and a missing field does not
    // equal false.
    EXPECT_EQ(found(searchField + " AND trash == false"), 1);
    EXPECT_EQ(found(searchField), 2);
    EXPECT_EQ(assets().count().valueOr(-1), 3);
}

TEST_F(Service, WritesAPageAsJsonJustAsItsValuesWouldBe)
{
    // Values that are easily spoilt on the way to JSON: escapes, a control character, a character
    // beyond 16 bits, whole and extreme doubles, nested and empty containers. The date number is
    // above 2^53, so passing through a double would turn its final 251 into 252.
    const QVariantMap awkward{{"name", "quote \" slash \\ tab \t bell \x07 🎬 é"},
                              {"importdate", 20240305140709251LL},
                              {"m", QVariantMap{{"rate", 29.97}, {"whole", 25.0}, {"tiny", 1e-300}, {"big", 1e300}}},
                              {"tags", QVariantList{"a", QVariantList{1, true, QVariant()}, QVariantMap{}}},
                              {"flagged", false}};
    const auto id = assets().insert(awkward);
    ASSERT_OK(id);
    const auto search = [&] { return catalog.post(library.path("assets/search"), {{"query", "flagged == false"}}); };
    const QVariantMap reply = search();
    EXPECT_EQ(codeOf(reply), 0);
    EXPECT_EQ(reply["total"], 1);
    // Read back from the database, so the page is compared with what is stored, its `_id`
    // included. The texts are compared, so the form of each number counts too.
    QVariantMap expected = *assets().findOne(mongo::byId(*id)).valueOr(std::nullopt);
    EXPECT_EQ(json::serialize(itemsOf(reply).value(0)), json::serialize(expected));

    // A value that JSON can't hold fails the page, as it always has.
    ASSERT_OK(assets().insert({{"flagged", false}, {"when", QDateTime::currentDateTimeUtc()}}));
    // The search now matches both documents, and the one with a date fails the whole page, though
    // the other was written without trouble before.
    EXPECT_EQ(codeOf(search()), 15);
}
