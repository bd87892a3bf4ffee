/*
 * Checks the life of a local library: creation, backup, deletion, import, and recovery after
 * something broke. A library lives in several places that have to agree: its package folder with
 * the backup, the working database outside it, the registry file, the manager's list, and the
 * running server. The tests damage or withhold one of these, run an operation, and then look at
 * the others. Deletion and backup carry data from the working database to the package, while
 * import and sync carry it back.
 */
#include "catalog-client/LocalLibraries.h"

#include "catalog-client/CorvixKit.h"
#include "catalog-client/ServerControl.h"
#include "catalog-client/core/DXCorvixUtil.h"
#include "catalog-client/core/DXLibraryManager.h"
#include "catalog-client/core/DXSearchManager.h"
#include "catalog-client/core/DXUserManager.h"
#include "catalog-client/core/LibraryLock.h"
#include "platform/Files.h"
#include "platform/Machine.h"
#include "platform/Paths.h"
#include "platform/PropertyList.h"
#include "service-links/request/Requests.h"
#include "tests/client/TestClient.h"
#include "tests/media/TestMedia.h"
#include "tests/support/Programs.h"

#include <QScopeGuard>

#include <csignal>

using namespace client;
using namespace support;

namespace {

class LocalLibraries : public testing::Test {
protected:
    // Asks the server for the total, which doesn't depend on how many assets fit on one page of
    // results.
    static qint64 assetCount(const LibraryPtr& library)
    {
        return required(DXSearchManager::sharedManager().searchAssetWithLibrary(library, SearchRequest{})).totalCount;
    }

    // Reads the registry from disk each time, so it shows what was saved and not what the manager
    // has in memory.
    static QVariantList registry()
    {
        return required(plist::readMap(DXCorvixUtil::localLibraryPlist())).value("library").toList();
    }

    TestClient catalog;
    DXLibraryManager& manager = DXLibraryManager::sharedManager();
    const LibraryPtr library = catalog.library();
    // The paths are worked out up front, since tests go on checking them after the library has
    // been deleted or its package moved.
    const QString package = library->packageFolder();
    const QString working = paths::join(DXCorvixUtil::mongoDBFolder(), library->dbName());
    const QString backup = paths::join(package, "Database", library->dbName());
};

TEST_F(LocalLibraries, CreationMakesThePackageAndTheEntryOnce)
{
    for (const char* folder : {"Project", "Media", "Workflow", "Extra", "LiveFolder", "FCPXLibrary"})
        EXPECT_TRUE(files::isFolder(paths::join(package, folder))) << folder;
    ASSERT_EQ(registry().size(), 1);
    const QVariantMap entry = registry().first().toMap();
    // A QVariantMap sorts its keys, so the joined text is the same on each run.
    EXPECT_EQ(entry.keys().join(' '), "address bonjourname dbname desc editable fcpxlibraryhash hasreffile "
                                      "livefolderhash mountpath name packagefolder port projecthash shared type "
                                      "uploadable version");
    EXPECT_EQ(entry.value("port").toInt(), catalog.port());

    // Another name doesn't help: the package folder already belongs to a library, so the creation
    // is refused and the list stays as it was.
    const LibraryPtr again = DXLibrary::libraryWithName({.name = "Again", .packageFolder = package});
    EXPECT_EQ(errorCode(await([&](auto done) { createLibrary(again, nullptr, done); })), 10002);
    EXPECT_EQ(manager.libraries(), QList{library});
    EXPECT_OK(library->projectTree().loadProjects());
}

TEST_F(LocalLibraries, OneMadeOverRestIsServedByEveryServiceAndStays)
{
    const UserPtr user = library->connection().user;
    // Takes a path below the API or a complete URL, because the upload call answers with a URL of
    // its own. Without a body the request stays a plain GET; an empty map still counts as a body.
    const auto request = [&](const QString& pathOrURL, const std::optional<QVariantMap>& body = {}) {
        const QString url = pathOrURL.startsWith("http://")
                                ? pathOrURL
                                : QStringLiteral("http://127.0.0.1:%1/corvix/%2").arg(catalog.port()).arg(pathOrURL);
        http::Request built = DXGetURLRequest(url, user->id(), user->password());
        if (body)
            setJSONBody(built, *body);
        return built;
    };
    // A failed request becomes an empty map, which the polling below reads as "not ready yet".
    const auto send = [&](const QString& path, const std::optional<QVariantMap>& body = {}) {
        return DXSendSynchronousRequest(request(path, body)).valueOr({}).toMap();
    };
    const QString package = scratchPath("Rest.trovane");
    ASSERT_OK(files::makeFolder(package));
    const QVariantMap entry{{"dbname", "rest"}, {"name", "Rest"}, {"type", 0}, {"packagefolder", package}};
    ASSERT_EQ(send("libraries", QVariantMap{{"library", QVariantList{entry}}}).value("error"), 0);
    // Registering returns before the new database has to be ready, so the search is repeated until
    // it answers; after that the application must learn of the library by itself.
    ASSERT_TRUE(waitUntil([&] { return !send("libraries/rest/assets/search", QVariantMap()).isEmpty(); }));
    ASSERT_TRUE(waitUntil([&] { return manager.libraryForDBName("rest") != nullptr; }));

    // Called without items, this hands out a place to upload to: a URL for the file and the media
    // path it will have.
    const QVariantMap folder = send("libraries/rest/assets/upload");
    http::Request upload = request(folder.value("url").toString());
    upload.method = "POST";
    upload.body =
        QList<http::FormField>{{.name = "file", .filePath = testmedia::makeClip("dawn.mov"), .fileName = "dawn.mov"}};
    ASSERT_EQ(required(http::send(upload)).status, 200);
    // The record must name the file where the upload put it, so the path is joined from the answer
    // and the uploaded file name.
    const QString master = folder.value("mediapath").toString() + "/dawn.mov";
    const QVariantMap created = send("libraries/rest/assets/create", QVariantMap{{"items", QVariantList{QVariantMap{
                                                                                               {"name", "Dawn"},
                                                                                               {"masterpath", master},
                                                                                           }}}});
    const QString id = created.value("items").toList().value(0).toMap().value("_id").toString();
    ASSERT_FALSE(id.isEmpty());
    EXPECT_EQ(send("libraries/rest/assets/upload", QVariantMap{{"items", QVariantList{QVariantMap{{"_id", id}}}}})
                  .value("error"),
              0);

    // A later save of the application's registry keeps it, and so does the server.
    ASSERT_OK(manager.saveLibrariesFileWithType(LibraryType::Local));
    // One entry is the fixture's library and the other the one made over REST, which the manager
    // did not create itself.
    EXPECT_EQ(registry().size(), 2);
    EXPECT_EQ(send("libraries/rest").value("error"), 0);
}

TEST_F(LocalLibraries, ACreationThatTheServerMissesLeavesNothing)
{
    // The server is stopped before the creation, so the package folder may already have been made
    // when the failure shows. It must be taken back, and no entry may remain.
    CorvixKit::sharedInstance().terminateWAS();
    const LibraryPtr other = DXLibrary::libraryWithName({.name = "Other", .packageFolder = scratchPath("o.trovane")});
    EXPECT_FALSE(createLibrary(other));
    EXPECT_FALSE(files::exists(other->packageFolder()));
    EXPECT_EQ(registry().size(), 1);
}

TEST_F(LocalLibraries, AssetsReturnWithAPackageThatWasRemovedAndMoved)
{
    catalog.addClips(25);
    int copies = 0;
    const SyncHandler countCopy = [&](const LibraryPtr&) { ++copies; };
    // The library is still registered, so importing its package again is refused.
    EXPECT_EQ(errorCode(importLibraryWithPackageFolder(package, false)), 10002);
    // Keeping the package means that the data is copied into it before the working database goes.
    // The handler counts that copy.
    ASSERT_OK(await([&](auto done) { deleteLibrary(library, Deletion::KeepPackage, countCopy, nullptr, done); }));
    EXPECT_TRUE(registry().isEmpty());
    EXPECT_FALSE(files::exists(working));

    // As if a later backup had been interrupted halfway through its swap.
    ASSERT_OK(files::rename(backup, backup + "_origin", files::IfExists::Fail));
    const QString moved = scratchPath("Elsewhere/Moved.trovane");
    ASSERT_OK(files::rename(package, moved, files::IfExists::Fail));

    const LibraryPtr imported = required(importLibraryWithPackageFolder(moved, false, countCopy));
    // One copy went into the package at deletion and one came out of it at import. The second had
    // to use the backup under its "_origin" name.
    EXPECT_EQ(copies, 2);
    EXPECT_EQ(imported->dbName(), library->dbName());
    // The entry must follow the package to its new place, though the copy in the package was
    // written at the old one.
    EXPECT_EQ(registry().value(0).toMap().value("packagefolder"), moved);
    EXPECT_EQ(required(imported->projectTree().loadProjects()).value(0)->id(), catalog.project()->id());
    EXPECT_EQ(assetCount(imported), 25);
}

TEST_F(LocalLibraries, AFailedBackupKeepsTheLibraryRunning)
{
    catalog.addClips(3);
    // A plain file takes the place of the backup folder, so no backup can be written there.
    ASSERT_OK(files::remove(paths::parent(backup)));
    ASSERT_OK(files::write(paths::parent(backup), "in the way"));
    EXPECT_EQ(errorCode(deleteLibrary(library, Deletion::KeepPackage)), 10000);
    // Deletion must stop at the failed backup, before it takes away the working database, which
    // holds the only current data.
    EXPECT_TRUE(manager.findLibrary(library));
    EXPECT_EQ(assetCount(library), 3);
}

TEST_F(LocalLibraries, ALostDatabaseIsRestoredFromTheLatestBackup)
{
    // The first backup holds two assets and the second four, so the count at the end tells which
    // one was restored.
    for (int round = 0; round < 2; ++round) {
        catalog.addClips(2);
        ASSERT_OK(backupDatabaseWithLibrary(library));
    }
    // A finished backup replaces the one before it and leaves no intermediate folder behind.
    EXPECT_EQ(required(files::list(paths::parent(backup))), QStringList{library->dbName()});

    // The database is shut down before its files are removed, so that no running process still
    // holds them or writes them again.
    ASSERT_OK(ServerControl::call(DXCorvixService::terminateLibraryForDBName, library->dbName()));
    ASSERT_OK(files::remove(working));
    // Syncing brings the files back from the package; the reload then takes the library into use
    // again.
    ASSERT_OK(syncLibrary(library));
    ASSERT_OK(manager.reloadLibrary(library));
    EXPECT_EQ(assetCount(library), 4);
}

TEST_F(LocalLibraries, AnotherComputersLockIsHonouredUntilItIsBroken)
{
    // A lock that carries this computer's own id is no obstacle.
    ASSERT_OK(files::write(paths::join(package, ".sysUUID_" + machine::platformUUID() + ".lock"), ""));
    EXPECT_OK(manager.reloadLibrary(library));
    // Two foreign locks are laid down, so breaking the lock has to clear both and not just the
    // first one found.
    for (const char* name : {".sysUUID_ZZZZ.lock", ".sysUUID_ZZZY.lock"})
        ASSERT_OK(files::write(paths::join(package, name), ""));
    EXPECT_EQ(errorCode(manager.reloadLibrary(library)), 10020);

    // A foreign lock stops a reload but not the removal of the library from this computer.
    ASSERT_OK(deleteLibrary(library, Deletion::KeepPackage));
    EXPECT_TRUE(alreadyUsingLibraryWithPackageFolder(package));
    EXPECT_EQ(errorCode(importLibraryWithPackageFolder(package, false)), 10020);
    // The refusal has to come before anything is copied.
    EXPECT_FALSE(files::exists(working));
    // The second argument decides: with true the import goes ahead and the foreign locks are gone
    // afterwards.
    EXPECT_OK(importLibraryWithPackageFolder(package, true));
    EXPECT_FALSE(alreadyUsingLibraryWithPackageFolder(package));
}

TEST_F(LocalLibraries, UnsoundPackagesAreRefused)
{
    const QString foreign = makeFolder("Foreign.trovane");
    // The folder exists but has no library.plist yet, so it isn't taken for a package.
    EXPECT_EQ(errorCode(importLibraryWithPackageFolder(foreign, false)), 10009);

    // The database name becomes part of a path. "../Preference" would lead out of the database
    // folder, and ".." or an empty name would mean a folder above or the folder itself, so these
    // are refused before use. The last name is well formed but has no backup to import.
    const QList<std::pair<QString, int>> cases{
        {"../Preference", 10001}, {"..", 10001}, {"", 10001}, {"without-backup", 10019}};
    for (const auto& [dbName, code] : cases) {
        QVariantMap entry = library->libDictionary();
        entry.insert("dbname", dbName);
        ASSERT_OK(plist::write(paths::join(foreign, "library.plist"), entry));
        // Passing true rules out a lock as the reason for the refusal.
        EXPECT_EQ(errorCode(importLibraryWithPackageFolder(foreign, true)), code) << qPrintable(dbName);
    }
    EXPECT_EQ(manager.libraries().size(), 1);
}

TEST_F(LocalLibraries, CompleteDeletionRemovesPackageAndDatabase)
{
    QStringList announced;
    QObject context;
    DXLibraryDidDeleteNotification.observe(&context, [&](const QVariantList& entries) {
        announced.append(entries.value(0).toMap().value("dbname").toString());
    });
    ASSERT_OK(deleteLibrary(library, Deletion::Everything));
    EXPECT_FALSE(files::exists(package));
    EXPECT_FALSE(files::exists(working));
    EXPECT_TRUE(registry().isEmpty());
    // The announcement may arrive after the deletion has returned, so it is waited for.
    EXPECT_TRUE(waitUntil([&] { return announced.contains(library->dbName()); }));
}

TEST_F(LocalLibraries, ADeletionThatCantTakeThePackageLeavesTheLibraryAsItWas)
{
    const QString disk = makeFolder("disk");
    // Mounting needs privileges, and a small file system of its own is the way to make just this
    // package read-only. Without them the test is skipped and not failed.
    if (exitStatusOf("mount", {"-t", "tmpfs", "tmpfs", disk}) != 0)
        GTEST_SKIP() << "Mounting a file system is not permitted here, so a read-only disk can't be tried.";
    // Set up only after the mount has succeeded. The lazy form detaches the disk even while files
    // on it are open, also when an assertion ends the test early.
    const auto unmount = qScopeGuard([&] { exitStatusOf("umount", {"--lazy", disk}); });
    const LibraryPtr shoot =
        DXLibrary::libraryWithName({.name = "Shoot",
                                    .packageFolder = disk + "/Shoot.trovane",
                                    .permissions = {.shared = true, .creatable = true, .editable = true}});
    ASSERT_OK(createLibrary(shoot));
    catalog.addClips(3, required(shoot->projectTree().addProjectWithName("Day 1")));
    ASSERT_EQ(exitStatusOf("mount", {"-o", "remount,ro", disk}), 0);

    // The system's own error code is passed on here, unlike the library's codes in the 10000s.
    EXPECT_EQ(errorCode(deleteLibrary(shoot, Deletion::Everything)), EROFS);
    // The count needs a working database, so the library must be running again, or still, after
    // the failed deletion.
    EXPECT_EQ(assetCount(shoot), 3);
    EXPECT_EQ(manager.libraryForDBName(shoot->dbName()), shoot);
    EXPECT_EQ(registry().size(), 2);

    ASSERT_EQ(exitStatusOf("mount", {"-o", "remount,rw", disk}), 0);
    ASSERT_OK(deleteLibrary(shoot, Deletion::KeepPackage));
    EXPECT_TRUE(files::isFolder(shoot->packageFolder()));
    EXPECT_EQ(registry().size(), 1);
}

TEST_F(LocalLibraries, AnUnpluggedPackageIsOfflineAndIsNotRemade)
{
    ASSERT_OK(files::rename(package, package + ".away", files::IfExists::Fail));
    // The missing package is noticed on reload, which also marks the library as offline.
    EXPECT_EQ(errorCode(manager.reloadLibrary(library)), 10009);
    EXPECT_FALSE(library->onlineStatus());
    EXPECT_EQ(errorCode(library->createAssetFolder()), 10009);
    // The project can't be saved without the package, and the attempt must not create the folder
    // anew, as the check further down confirms.
    EXPECT_EQ(errorCode(library->projectTree().addProjectWithName("New")), 10003);
    EXPECT_OK(deleteLibrary(library, Deletion::KeepPackage));
    EXPECT_FALSE(files::exists(package));
    // In contrast to a deletion with the package at hand, the working database stays, since there
    // was no package to copy it to.
    EXPECT_TRUE(files::exists(working));
}

TEST_F(LocalLibraries, ChangesReachTheFilesTheOrderAndTheServer)
{
    const LibraryPtr second = catalog.createLibrary("Middle");
    // Only the named fields are set, so the rest of the entry has to stay as it was; the editable
    // flag is checked for this below.
    ASSERT_OK(library->update({.name = "alpha", .shared = false}));
    // The order goes by character code, where the capital M of "Middle" comes before the small a
    // of "alpha".
    EXPECT_EQ(manager.libraries(), (QList{second, library}));
    EXPECT_EQ(required(plist::readMap(paths::join(package, "library.plist"))).value("name"), "alpha");
    EXPECT_EQ(required(library->get({})).value("items").toList().value(0).toMap().value("name"), "alpha");

    // Builds the list from the registry file, which shows that the new values and the order were
    // saved.
    const LibraryPtr reread = manager.loadAllLibraries().value(1);
    EXPECT_EQ(reread->name(), "alpha");
    EXPECT_FALSE(reread->isShared());
    EXPECT_TRUE(reread->isEditable());
    EXPECT_OK(manager.reloadLibrary(reread));
}

TEST_F(LocalLibraries, ASaveKeepsTheReferenceFlagThatTheServerSet)
{
    QVariantMap entry = library->libDictionary();
    entry.insert("hasreffile", true);
    // Writes the flag straight into the file, past the library object, which still holds the old
    // value. A save that wrote only its own fields from memory would wipe it out.
    ASSERT_OK(plist::write(DXCorvixUtil::localLibraryPlist(), QVariantMap{{"library", QVariantList{entry}}}));
    ASSERT_OK(library->update({.desc = "changed"}));
    EXPECT_EQ(registry().value(0).toMap().value("hasreffile"), true);
    EXPECT_EQ(library->desc(), "changed");
}

TEST_F(LocalLibraries, ADamagedRegistryIsSetAsideAndTheServerStillStarts)
{
    CorvixKit& kit = CorvixKit::sharedInstance();
    // Starting a server that is already running is refused, so it is stopped before the file is
    // damaged.
    EXPECT_EQ(errorCode(kit.startWASServiceWithPort(catalog.port())), 11);
    kit.stopWASService();
    EXPECT_FALSE(kit.isRunning());
    // The text breaks off in the middle of a key, like a file whose writing was interrupted.
    ASSERT_OK(files::write(DXCorvixUtil::localLibraryPlist(), "<plist><dict><key>libr"));

    ASSERT_OK(kit.startWASServiceWithPort(catalog.port()));
    EXPECT_TRUE(manager.loadAllLibraries().isEmpty());
    // The package holds what is needed to register the library again after the registry was lost.
    EXPECT_OK(importLibraryWithPackageFolder(package, false));
    // The unreadable file is kept under another name instead of being overwritten.
    EXPECT_EQ(required(files::list(DXCorvixUtil::preferenceFolder())).filter("damaged").size(), 1);
}

TEST_F(LocalLibraries, LibrariesFollowAServerThatWasKilled)
{
    catalog.addClips(2);
    // The local password changes with each start of the server, so a different one shows that a
    // new server has taken over.
    const QString password = DXUserManager::sharedManager().localPassword();
    const int server = DXCorvixServiceLink()->connection().peerProcessID();
    // Must be checked before the kill: process id 0 would signal the test's own process group, and
    // -1 every process it may signal.
    ASSERT_GT(server, 0);
    ::kill(server, SIGKILL);

    ASSERT_TRUE(waitUntil([&] { return DXUserManager::sharedManager().localPassword() != password; }));
    // The new server needs time before it serves the library, so the reload is repeated until it
    // succeeds.
    ASSERT_TRUE(waitUntil([&] { return manager.reloadLibrary(library).ok(); }));
    EXPECT_EQ(assetCount(library), 2);
}

} // namespace
