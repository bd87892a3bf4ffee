/*
 * Checks what requests do to a library and its package on disk: who may see, start, stop or change
 * it, which media files are served, how scans of live folders reach the client and how the project
 * tree is edited. The tests compare the reply's code and often also what the request caused, such
 * as a database's status, a property list in the package or a call that the client received. The
 * Projects fixture gives each of its tests a fresh catalog and library, and reads the tree back
 * from project.plist through outline. The last test works on a ProjectTree alone, without a
 * server.
 */
#include "CorvixWAS/libraries/ProjectTree.h"
#include "platform/Files.h"
#include "platform/Guarded.h"
#include "platform/PropertyList.h"
#include "service-links/request/DXBookmarkUtil.h"
#include "tests/catalog/TestCatalog.h"
#include "tests/support/TestSupport.h"

using namespace support;

namespace {

/// "A(G H) B" for the projects A, with the groups G and H, and B.
QString outline(const QVariantList& nodes)
{
    QStringList words;
    for (const QVariant& item : nodes) {
        const QVariantMap node = item.toMap();
        const QString children = outline(node["group"].toList());
        words.append(node["name"].toString() + (children.isEmpty() ? "" : "(" + children + ")"));
    }
    return words.join(' ');
}

// The three libraries are three cases for this user: one shared and given to the user, one given
// but not shared, and one shared but not given. Only the first is listed; the other two are
// refused with 27 and 4.
TEST(Libraries, UsersReachOnlyTheirSharedOnes)
{
    TestCatalog catalog;
    const TestLibrary shared = catalog.addLibrary({{"userpassword", "secret"}});
    const TestLibrary unshared = catalog.addLibrary({{"shared", false}});
    const TestLibrary unlisted = catalog.addLibrary();
    const Account user = catalog.addUser("ann", {shared, unshared});
    const QVariantMap customMeta{{"fields", QVariantList{"Scene"}}};
    ASSERT_OK(plist::write(DXBookmarkUtil::preferenceFolder() + "/customMeta.plist", customMeta));

    const QVariantMap list = catalog.get("libraries", user);
    ASSERT_EQ(list["total"], 1);
    EXPECT_EQ(itemsOf(list)[0]["dbname"], shared.dbName);
    EXPECT_EQ(itemsOf(list)[0]["userpassword"], "");
    EXPECT_EQ(list["custommeta"], customMeta);
    EXPECT_EQ(catalog.get("libraries?type=abc")["total"], 3);
    EXPECT_EQ(catalog.get("libraries?type=1")["total"], 0);
    EXPECT_EQ(catalog.get("libraries", catalog.addUser("boss", {}, 2))["total"], 3);

    EXPECT_EQ(codeOf(catalog.get(unlisted.path("projects"), user)), 4);
    EXPECT_EQ(codeOf(catalog.get(unshared.path(), user)), 27);
    const QVariantMap refused = catalog.post(unlisted.path("assets/search"), {{"tag", 7}}, user);
    EXPECT_EQ(codeOf(refused), 4);
    EXPECT_EQ(refused["tag"], 7);

    catalog.changeLibrary(unshared, {{"shared", true}});
    EXPECT_EQ(codeOf(catalog.get(unshared.path(), user)), 0);
}

TEST(Libraries, AreCreatedLaunchedAndTerminatedOverRest)
{
    TestCatalog catalog;
    const auto create = [&](const QStringList& names, const std::optional<Account>& account = {}) {
        QVariantList entries;
        for (const QString& name : names)
            entries.append(QVariantMap{{"dbname", name}});
        return catalog.post("libraries", {{"library", entries}}, account);
    };
    // A database may still be starting or stopping when the reply arrives, so the status is
    // polled: 1 once the library runs, 0 once it has stopped.
    const auto reaches = [&](int status) {
        return waitUntil([&] {
            return catalog.control().call(DXCorvixService::getLibraryForDBName, {"new"}).valueOr({})["status"] ==
                   status;
        });
    };
    EXPECT_EQ(codeOf(create({"new"}, catalog.addUser("ann", {}))), 4);
    EXPECT_EQ(codeOf(create({})), 3);
    for (const char* unsafe : {"", "..", "a/b", "../outside"})
        EXPECT_EQ(codeOf(create({unsafe})), 3) << unsafe;

    EXPECT_EQ(codeOf(create({"new"})), 0);
    EXPECT_EQ(codeOf(create({"new"})), 21);
    // One entry's failure does not undo the other: the library named other is made and listed, the
    // one that exists already goes to the failures, and the request as a whole gets 17.
    const QVariantMap partly = create({"other", "new"});
    EXPECT_EQ(codeOf(partly), 17);
    EXPECT_EQ(itemsOf(partly), (QList<QVariantMap>{{{"dbname", "other"}}}));
    EXPECT_EQ(partly["failures"].toList().size(), 1);

    EXPECT_TRUE(reaches(1));
    EXPECT_EQ(codeOf(catalog.get("libraries/new/terminate")), 0);
    EXPECT_TRUE(reaches(0));
    EXPECT_EQ(codeOf(catalog.get("libraries/new/launch")), 0);
    EXPECT_TRUE(reaches(1));
}

TEST(Libraries, APackageMadeByHandGetsTheRecordThatTheApplicationReadsAndOneWithItsOwnKeepsIt)
{
    TestCatalog catalog;
    const auto make = [](const QString& name, const QByteArray& record) {
        const QString package = scratchPath(name + ".trovane");
        EXPECT_OK(files::makeFolder(package + "/Project"));
        EXPECT_OK(files::write(package + "/Project/project.plist", "<plist version=\"1.0\"><dict><key>projects</key>"
                                                                   "<array/></dict></plist>"));
        if (!record.isEmpty())
            EXPECT_OK(files::write(package + "/library.plist", record));
        return package;
    };
    const QString bare = make("Demo", {});
    // The request for this package gives the name Other, and the file has a desc that the request
    // lacks, so the comparison of bytes at the end would notice a rewritten or merged record.
    const QByteArray own = plist::serialize(QVariantMap{{"dbname", "kept"}, {"name", "Kept"}, {"desc", "theirs"}});
    const QString kept = make("Kept", own);
    const QVariantList entries{
        QVariantMap{{"dbname", "demo"}, {"name", "Demo"}, {"type", 0}, {"packagefolder", bare}},
        QVariantMap{{"dbname", "kept"}, {"name", "Other"}, {"type", 0}, {"packagefolder", kept}}};
    ASSERT_EQ(codeOf(catalog.post("libraries", {{"library", entries}})), 0);

    const QVariantMap record = plist::readMap(bare + "/library.plist").valueOr({});
    EXPECT_EQ(record["dbname"], "demo");
    EXPECT_EQ(record["name"], "Demo");
    EXPECT_EQ(record["userpassword"], "");
    EXPECT_EQ(contentOf(kept + "/library.plist"), own);
}

TEST(Libraries, OnlyThoseWhoMayEditStopOrStartTheirDatabase)
{
    TestCatalog catalog;
    const TestLibrary library = catalog.addLibrary({{"editable", false}});
    const Account member = catalog.addUser("ann", {library});
    const auto state = [&] {
        return catalog.control().call(DXCorvixService::getLibraryForDBName, {library.dbName}).valueOr({})["status"];
    };
    // The database must run before the refusals are tried, or a status of 1 after them would not
    // show that they left it alone.
    ASSERT_TRUE(waitUntil([&] { return state() == 1; }));
    for (const char* resource : {"terminate", "launch"})
        EXPECT_EQ(codeOf(catalog.get(library.path(resource), member)), 33) << resource;
    EXPECT_EQ(codeOf(catalog.post(library.path("assets/search"), {}, member)), 0);
    EXPECT_EQ(state(), 1);

    catalog.changeLibrary(library, {{"editable", true}});
    EXPECT_EQ(codeOf(catalog.get(library.path("terminate"), member)), 0);
    EXPECT_TRUE(waitUntil([&] { return state() == 0; }));
    EXPECT_EQ(codeOf(catalog.get(library.path("launch"), member)), 0);
    EXPECT_TRUE(waitUntil([&] { return state() == 1; }));
}

TEST(Libraries, ServeMediaFromTheirOwnFoldersOnly)
{
    TestCatalog catalog;
    const TestLibrary library = catalog.addLibrary();
    // In a path a plus sign is an ordinary character and %20 is the space, so a%20b+c.mov has to
    // find this name.
    ASSERT_OK(files::write(library.file("Media/Master/2024/a b+c.mov"), "0123456789"));
    ASSERT_OK(files::write(library.file("Media/Thumbnail/2024/a.jpg"), "picture"));
    const QString source = makeFile("card/clip.mov", "referenced");
    ASSERT_OK(files::makeLink(library.file("Media/Master/stray.mov"), makeFile("card/other.mov", "other")));
    ASSERT_OK(files::makeLink(library.file("Media/Master/folder"), scratchPath("card")));
    // The owner's reference makes a link of its own.
    const QVariantMap reference{
        {"name", "clip"}, {"masterpath", "/Media/Master/linked.mov"}, {"importtype", 0}, {"importfrompath", source}};
    const QString id =
        itemsOf(catalog.postItems(library.path("assets/create"), {reference})).value(0).value("_id").toString();
    ASSERT_EQ(codeOf(catalog.postItems(library.path("assets/upload"), {QVariantMap{{"_id", id}}})), 0);
    const auto fetch = [&](const QString& path, const QString& range = {}) {
        http::Request request = catalog.request(library.path(path), Account());
        if (!range.isEmpty())
            request.headers.set("Range", range);
        return catalog.send(request);
    };

    EXPECT_EQ(fetch("master/2024/a%20b+c.mov").body, "0123456789");
    EXPECT_EQ(fetch("master/2024/a%20b+c.mov", "bytes=2-4").body, "234");
    EXPECT_EQ(fetch("thumbnail/2024/a.jpg").body, "picture");
    EXPECT_EQ(fetch("master/linked.mov").body, "referenced");
    // These are the media folder and a subfolder themselves, a climb to library.plist with encoded
    // slashes, a way through the linked folder, a crossing from the thumbnails to linked.mov,
    // which the master path has just served, and the link that no import made.
    for (const char* path : {"master", "master/2024", "master/..%2F..%2Flibrary.plist", "master/folder/clip.mov",
                             "thumbnail/%2E%2E%2FMaster/linked.mov", "master/stray.mov"})
        EXPECT_EQ(fetch(path).status, 404) << path;
}

TEST(Libraries, ServeTheirTreeFilesAndSayWhichFilesExist)
{
    TestCatalog catalog;
    const TestLibrary library = catalog.addLibrary();
    EXPECT_EQ(catalog.send(catalog.request(library.path("projects/project.plist"))).body,
              contentOf(library.file("Project/project.plist")));
    EXPECT_EQ(codeOf(catalog.get(library.path("projects/other.plist"))), 19);
    EXPECT_EQ(codeOf(catalog.get(library.path("livefolders/livefolder.plist"))), 19);
    // A missing file gives 25 and a damaged one 6; the dictionary written below breaks off before
    // its end.
    EXPECT_EQ(codeOf(catalog.get(library.path("livefolders"))), 25);
    ASSERT_OK(files::write(library.file("FCPXLibrary/fcpxlibrary.plist"), "<plist><dict>"));
    EXPECT_EQ(codeOf(catalog.get(library.path("fcpxlibraries"))), 6);

    const QVariantList paths{QVariantMap{{"path", makeFile("here")}}, QVariantMap{{"path", scratchPath("gone")}}};
    const QVariantMap reply = catalog.postItems(library.path("files/exist"), paths);
    // One path out of two is missing, so the whole is reported as 17, but both come back in the
    // order asked, each with its own answer.
    EXPECT_EQ(codeOf(reply), 17);
    EXPECT_EQ(itemsOf(reply).value(0)["exist"], true);
    EXPECT_EQ(itemsOf(reply).value(1)["exist"], false);
    EXPECT_EQ(codeOf(catalog.postItems(library.path("files/exist"), paths, catalog.addUser("ann", {library}))), 35);
}

TEST(LiveFolders, ScansAndStatusAreRelayedToTheClient)
{
    Guarded<QStringList> scan;
    ipc::Exports client;
    client.on(DXCorvixClient::corvixManualScanForLiveFolderWithID,
              [&](const QString& id, const QString& file, const QString& dbName) {
                  scan.set({id, file, dbName});
              });
    client.on(DXCorvixClient::corvixScanStatusForLiveFolderWithDBName, [](const QString& dbName) {
        return QVariantMap{{dbName, 2}};
    });
    TestCatalog catalog(client);
    const TestLibrary library = catalog.addLibrary();
    const auto requestScan = [&](const QVariantList& folders) {
        EXPECT_OK(plist::write(library.file("LiveFolder/livefolder.plist"), QVariantMap{{"livefolders", folders}}));
        return codeOf(catalog.postItems(library.path("livefolders/scan"),
                                        {QVariantMap{{"livefolderid", "F"}, {"scanfilename", "a.mov"}}}));
    };

    // An empty list of folders is refused. A list with an entry lets the scan through even though
    // F is not in it, and the client receives the id as it was requested.
    EXPECT_EQ(requestScan({}), 13);
    EXPECT_EQ(requestScan({QVariantMap{{"id", "other"}}}), 0);
    EXPECT_TRUE(waitUntil([&] { return scan.get() == QStringList{"F", "a.mov", library.dbName}; }));
    EXPECT_EQ(itemsOf(catalog.get(library.path("livefolders/status"))).value(0)[library.dbName], 2);

    // A scan imports files: those who may not add assets are refused before anything else is looked at.
    const auto scanAs = [&](const Account& account) {
        return codeOf(
            catalog.postItems(library.path("livefolders/scan"), {QVariantMap{{"livefolderid", "G"}}}, account));
    };
    const Account member = catalog.addUser("member", {library});
    const Account administrator = catalog.addUser("administrator", {}, 2);
    // With the file gone, 25 shows that a request got past the check of rights and 32 that it did
    // not. The member therefore goes from 32 to 25 once uploading is allowed, while the
    // administrator gets 25 from the start.
    ASSERT_OK(files::remove(library.file("LiveFolder/livefolder.plist")));
    catalog.changeLibrary(library, {{"uploadable", false}});
    EXPECT_EQ(scanAs(member), 32);
    EXPECT_EQ(scanAs(administrator), 25);
    catalog.changeLibrary(library, {{"uploadable", true}});
    EXPECT_EQ(scanAs(member), 25);
    EXPECT_EQ(codeOf(catalog.postItems(library.path("livefolders/scan"), {}, member)), 3);
    EXPECT_EQ(scan.get().value(0), "F") << "nothing refused reached the client";
}

class Projects : public testing::Test {
protected:
    QVariantMap change(const QString& operation, const QVariantMap& item) const
    {
        return catalog.postItems(library.path("projects/" + operation), {item});
    }
    QVariantMap create(const QString& name, const QString& parentID = {}) const
    {
        // A node without a parent is sent as type 0, a project, and one with a parent as type 1, a
        // group.
        return change("create", {{"name", name}, {"parentid", parentID}, {"type", parentID.isEmpty() ? 0 : 1}});
    }
    QString createdID(const QString& name, const QString& parentID = {}) const
    {
        return create(name, parentID)["id"].toString();
    }
    // Reads the file afresh on each call, so the tests compare what was saved and not what a reply
    // says. A file that cannot be read gives an empty map.
    QVariantMap file() const { return plist::readMap(library.file("Project/project.plist")).valueOr({}); }
    QString tree() const { return outline(file()["projects"].toList()); }

    // Declared before the library because members are initialized in this order and the library is
    // made by the catalog.
    TestCatalog catalog;
    const TestLibrary library = catalog.addLibrary();
};

TEST_F(Projects, AreCreatedRenamedAndMoved)
{
    // These two names differ by case alone, and H is used twice below under different parents.
    // Both are allowed, since a name has to be unique only among its siblings and case counts.
    const QString a = createdID("A"), b = createdID("a");
    const QString g = createdID("G", a), h = createdID("H", a), inner = createdID("H", g);
    const QVariantMap last = create("K", a);
    EXPECT_EQ(tree(), "A(G(H) H K) a");
    EXPECT_EQ(last["hash"], file()["hash"]);

    const QVariantMap before = file();
    // Code 45 goes with a name that a sibling already has, 43 with a create whose parent or type
    // does not fit, and 44 with an update or move that does not find its node or cannot put it
    // there. Moving G into inner is such a case: inner lies within G, so the two would hang on
    // each other and no longer on the tree.
    const struct {
        QString operation;
        QVariantMap item;
        int code;
        bool renewsHash = false; ///< A rename of what is not there has clients read the tree again.
    } refusals[] = {
        {"create", {{"name", "A"}, {"parentid", ""}}, 45},
        {"create", {{"name", "G"}, {"parentid", a}, {"type", 1}}, 45},
        {"create", {{"name", "X"}, {"parentid", "none"}, {"type", 1}}, 43},
        {"create", {{"name", "X"}}, 43},
        {"create", {{"name", "X"}, {"parentid", a}, {"type", 7}}, 43},
        {"update", {{"id", a}, {"name", "A"}}, 45},
        {"update", {{"id", g}, {"name", "K"}, {"parentid", a}, {"type", 1}}, 45},
        {"update", {{"id", "none"}, {"name", "X"}}, 44, true},
        {"update", {{"id", a}, {"name", "X"}, {"type", 7}}, 44, true},
        {"update", {{"id", "none"}, {"name", "X"}, {"parentid", a}, {"type", 1}}, 44},
        {"update", {{"id", g}, {"name", "X"}, {"type", 1}}, 44},
        {"move", {{"id", g}, {"parentid", inner}, {"type", 1}}, 44},
        {"move", {{"id", a}, {"parentid", b}, {"type", 1}}, 44},
        {"move", {{"id", h}, {"parentid", g}, {"type", 1}}, 45},
        {"delete", {{"id", a}}, 19},
    };
    for (const auto& row : refusals) {
        const QVariantMap previous = file();
        EXPECT_EQ(codeOf(change(row.operation, row.item)), row.code) << testing::PrintToString(QVariant(row.item));
        EXPECT_EQ(file()["hash"] != previous["hash"], row.renewsHash) << testing::PrintToString(QVariant(row.item));
    }
    // The two renames marked above renew the hash and nothing else, so the nodes are equal while
    // the hashes differ.
    EXPECT_EQ(file()["projects"], before["projects"]);
    EXPECT_NE(file()["hash"], before["hash"]);

    EXPECT_EQ(change("update", {{"id", b}, {"name", "B"}})["id"], b);
    change("update", {{"id", inner}, {"name", "I"}, {"parentid", g}, {"type", 1}});
    // A group's index counts the places left once the group has been taken out. A holds G H K;
    // without G that is H K, index 2 puts G last, and when H has gone to B the order is K G. A
    // project's index is counted differently, as the last test shows.
    change("move", {{"id", g}, {"parentid", a}, {"type", 1}, {"toindex", 2}});
    change("move", {{"id", h}, {"parentid", b}, {"type", 1}});
    change("move", {{"id", b}, {"toindex", 0}});
    EXPECT_EQ(tree(), "B(H) A(K G(I))");
    EXPECT_NE(file()["hash"], before["hash"]);
}

TEST_F(Projects, NeedTheRightsThatTheApplicationAsksFor)
{
    const QString owners = createdID("Owner's");
    const QString group = createdID("Scenes", owners);
    const Account reader = catalog.addUser("reader", {library});
    const auto asReader = [&](const QString& operation, const QVariantMap& item) {
        return codeOf(catalog.postItems(library.path("projects/" + operation), {item}, reader));
    };
    const QVariantMap newProject{{"name", "Mine"}, {"parentid", ""}, {"type", 0}};
    const QVariantMap rename{{"id", owners}, {"name", "Taken"}, {"type", 0}};
    const QVariantMap move{{"id", group}, {"parentid", owners}, {"type", 1}};

    catalog.changeLibrary(library, {{"uploadable", false}, {"editable", false}});
    const QVariantMap before = file();
    EXPECT_EQ(asReader("create", newProject), 32);
    EXPECT_EQ(asReader("create", {{"name", "Mine"}, {"parentid", owners}, {"type", 1}}), 32);
    EXPECT_EQ(asReader("update", rename), 33);
    EXPECT_EQ(asReader("move", move), 33);
    EXPECT_EQ(asReader("remove", rename), 19);
    EXPECT_EQ(file(), before);

    // Adding is what an uploader may do; changing what others made asks for editing.
    catalog.changeLibrary(library, {{"uploadable", true}});
    EXPECT_EQ(asReader("create", newProject), 0);
    EXPECT_EQ(asReader("update", rename), 33);
    EXPECT_EQ(asReader("move", move), 33);
    EXPECT_EQ(tree(), "Owner's(Scenes) Mine");

    catalog.changeLibrary(library, {{"uploadable", false}, {"editable", true}});
    EXPECT_EQ(asReader("update", rename), 0);
    EXPECT_EQ(asReader("move", move), 0);
    // Uploading is off again, which stops a member's create with 32. The administrator gets as far
    // as the comparison of names, where Mine is taken, so 45 shows that the library's setting did
    // not hold the request back.
    EXPECT_EQ(codeOf(catalog.postItems(library.path("projects/create"), {newProject}, catalog.addUser("admin", {}, 2))),
              45);
    EXPECT_EQ(tree(), "Taken(Scenes) Mine");
}

TEST_F(Projects, ChangesMadeAtOnceAreAllKept)
{
    constexpr int kClients = 16;
    {
        // The threads are joined when the vector goes out of scope, before the projects are
        // counted. If two requests read the same tree and each saved its own version, one project
        // would be lost and the count would fall below 16.
        std::vector<std::jthread> clients;
        for (int client = 0; client < kClients; ++client)
            clients.emplace_back([&, client] { EXPECT_EQ(codeOf(create(QString::number(client))), 0); });
    }
    EXPECT_EQ(file()["projects"].toList().size(), kClients);
}

TEST(ProjectTree, AProjectsNewIndexCountsItsOldPlace)
{
    // B starts at index 1. A larger index is lowered by one because B itself is taken out first: 3
    // becomes 2 within A C D and gives A C B D, while 2 becomes 1 and puts B back where it was.
    // Index 0 is used as it is, and 4, 9 and -1 place B last.
    const QMap<int, QString> expected{{0, "B A C D"}, {1, "A B C D"}, {2, "A B C D"}, {3, "A C B D"},
                                      {4, "A C D B"}, {9, "A C D B"}, {-1, "A C D B"}};
    for (const auto& [index, order] : expected.asKeyValueRange()) {
        // Each index needs a new tree, since a move would change the order that the next one
        // starts from.
        server::ProjectTree tree({});
        for (const char* name : {"A", "B", "C", "D"})
            tree.create(server::ProjectTree::NodeType::Project, "", name, name, "db");
        tree.moveProject("B", index);
        EXPECT_EQ(outline(tree.projects()), order) << index;
    }
}

} // namespace
