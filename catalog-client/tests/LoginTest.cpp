/*
 * Checks logins to a network library, the records kept of users and libraries, and the guest
 * profile. A test starts a fixture (SecondMachine or TestClient), drives the shared
 * DXLibraryManager and DXUserManager against it, and then looks at error codes, at the objects
 * returned and at the plist files behind them. The steps of a test build on one another: a
 * password change, a stopped server or a replaced file is the setting for the checks after it, so
 * reordering them changes what is tested. Refusals are compared as plain numbers, so a changed
 * code shows up here.
 */
#include "catalog-client/CorvixKit.h"
#include "catalog-client/core/ClientProfile.h"
#include "catalog-client/core/DXCorvixUtil.h"
#include "catalog-client/core/DXLibraryManager.h"
#include "catalog-client/core/DXUserManager.h"
#include "catalog-client/core/NetworkLibraries.h"
#include "catalog-client/core/NetworkUsers.h"
#include "platform/Files.h"
#include "platform/Identifiers.h"
#include "platform/Machine.h"
#include "platform/PropertyList.h"
#include "platform/Texts.h"
#include "platform/http/Server.h"
#include "tests/client/SecondMachine.h"

using namespace client;
using namespace support;

namespace {

TEST(NetworkLogin, WrongPasswordSecondDeviceAndForcedLogin)
{
    const SecondMachine machine;
    QStringList announced;
    QObject context;
    // The callback writes to `announced` by reference, which is why that list is declared before
    // `context`: locals are destroyed in reverse order, so the list outlives the observer's
    // context.
    DXNetworkLibraryAlreadyLoginNotification.observe(&context, [&](const QString& name) { announced.append(name); });

    EXPECT_EQ(errorCode(connetToNetworkLibraryWithHost(machine.connection("wrong"))), 26);
    EXPECT_EQ(errorCode(availableLoginToNetworkLibraryWithHost(machine.connection("wrong"))), 26);
    EXPECT_OK(availableLoginToNetworkLibraryWithHost(machine.connection()));
    const LibraryPtr library = machine.connect();
    EXPECT_EQ(library->projects().at(0)->name(), "Remote Project");

    machine.logInElsewhere();
    // Once the account is in use elsewhere, three calls fail with 38: the availability check, a
    // login with `false`, and an ordinary request for projects. Comparing the whole list below
    // also proves that the one announced failure is announced once.
    EXPECT_EQ(errorCode(availableLoginToNetworkLibraryWithHost(machine.connection())), 38);
    EXPECT_EQ(errorCode(loginToNetWorkLibrary(library, false)), 38);
    EXPECT_EQ(errorCode(library->projectTree().loadProjects()), 38);
    settle();
    EXPECT_EQ(announced, QStringList{library->dbName()}) << "only requests other than logins are announced";

    // The same library object that was refused with `false` is accepted with `true`, and adding a
    // project then shows that requests work again.
    ASSERT_OK(await([&](auto done) { loginToNetWorkLibrary(library, true, nullptr, done); }));
    EXPECT_OK(library->projectTree().addProjectWithName("Mine"));
    EXPECT_OK(logoutToNetworkLibrary(library));
}

TEST(NetworkLogin, ALibraryIsRememberedWithoutItsDigestInAnyFile)
{
    // Creatable and editable are given opposite values so that the permission checks after the
    // reload can tell the two apart.
    SecondMachine machine({.shared = true, .creatable = false, .editable = true});
    DXLibraryManager& manager = DXLibraryManager::sharedManager();
    machine.connect();
    for (const QString& file : {DXCorvixUtil::networkUserPlist(), DXCorvixUtil::networkLibraryPlist()})
        EXPECT_FALSE(contentOf(file).contains(MD5String(SecondMachine::kPassword).toUtf8()));

    // A library loaded from the files starts offline. The reload brings it online though no
    // password is passed here, so the account must have been kept in some form other than the
    // plain digest searched for above.
    const LibraryPtr library = manager.loadAllLibraries().at(0);
    EXPECT_FALSE(library->onlineStatus());
    ASSERT_OK(manager.reloadLibrary(library));
    EXPECT_TRUE(library->onlineStatus());
    EXPECT_FALSE(library->fetchPermissions().creatable);
    EXPECT_TRUE(library->fetchPermissions().editable);
    EXPECT_EQ(manager.findNetworkLibrariesWithIP("127.0.0.1"), QList{library});
    EXPECT_TRUE(manager.findNetworkLibrariesWithBonjourName("studio-mac").isEmpty());
    library->setBonjourName("studio-mac");
    EXPECT_EQ(manager.findNetworkLibrariesWithBonjourName("studio-mac"), QList{library});
    EXPECT_TRUE(manager.findNetworkLibrariesWithBonjourName("").isEmpty());

    // With the server gone the reload fails with 31, and it must also undo what the earlier one
    // set: the library goes offline and `editable`, true before, becomes false.
    machine.stop();
    EXPECT_EQ(errorCode(manager.reloadLibrary(library)), 31);
    EXPECT_FALSE(library->onlineStatus());
    EXPECT_FALSE(library->fetchPermissions().editable);

    // The machine is still stopped here, so forgetting a library must not depend on reaching its
    // server. The user remembered under its dbName has to go with it.
    ASSERT_OK(manager.deleteRemoteLibrary(library));
    EXPECT_TRUE(manager.loadAllLibraries().isEmpty());
    EXPECT_FALSE(networkUserWithDBName(library->dbName()));
}

TEST(Users, ChangesTakeEffectOnTheServerAtOnce)
{
    const TestClient catalog;
    DXUserManager& users = DXUserManager::sharedManager();
    const auto as = [&](const char* password) {
        return networkConnection("127.0.0.1", catalog.port(), "ann", password);
    };

    const UserPtr ann = required(users.createUser({"ann", "Ann", "first", UserType::Reviewer}));
    // An id already taken gives 10002 even with another name and password; an empty password gives
    // 10000.
    EXPECT_EQ(errorCode(users.createUser({"ann", "Other", "x"})), 10002);
    EXPECT_EQ(errorCode(users.createUser({"bob", "Bob", ""})), 10000);
    EXPECT_FALSE(contentOf(DXCorvixUtil::userPlist()).contains(MD5String("first").toUtf8()));
    // A valid account that no library lists yet can connect but sees nothing. After addUsers the
    // same connection yields the library that `at(0)` takes below.
    EXPECT_TRUE(required(connetToNetworkLibraryWithHost(as("first"))).libraries.isEmpty());

    ASSERT_OK(catalog.library()->addUsers({ann}));
    EXPECT_EQ(catalog.library()->reviewers(), QList{ann});
    ASSERT_OK(loginToNetWorkLibrary(required(connetToNetworkLibraryWithHost(as("first"))).libraries.at(0), false));
    // `value(0)` returns a default session when the list is empty, so a missing login fails the
    // comparisons below and does not index past the end.
    const DXSession session = CorvixKit::sharedInstance().getUserSessions().value(0);
    EXPECT_EQ(session.userName, "Ann");
    EXPECT_EQ(session.deviceUUID, machine::platformUUID());
    EXPECT_TRUE(session.loginDate.isValid());

    ASSERT_OK(users.loadUsers()); // `ann` is now an object of the past
    // Passing the outdated pointer is deliberate: the change has to reach the record that the
    // server consults. It shows in "first" being refused with 26 and "second" accepted, and
    // deleteUsers is given the same pointer.
    ASSERT_OK(users.updateNewName(ann, {}, "second"));
    EXPECT_EQ(errorCode(connetToNetworkLibraryWithHost(as("first"))), 26);
    EXPECT_OK(connetToNetworkLibraryWithHost(as("second")));
    ASSERT_OK(users.deleteUsers({ann}));
    EXPECT_EQ(errorCode(connetToNetworkLibraryWithHost(as("second"))), 26);
}

TEST(Users, OldFilesAreReadAndDamagedOnesSetAside)
{
    DXUserManager& users = DXUserManager::sharedManager();
    ASSERT_OK(files::makeFolder(DXCorvixUtil::preferenceFolder()));
    // Records in the old form carry the digest in plain text. The second has an id and nothing
    // else, and is expected to be dropped: two old records and the new "ann" would make three, but
    // two are loaded.
    const QVariantList old{QVariantMap{{"id", "zoe"}, {"name", "Zoe"}, {"password", "DIGEST"}},
                           QVariantMap{{"id", "nobody"}}};
    ASSERT_OK(plist::write(DXCorvixUtil::userPlist(), QVariantMap{{"users", old}}));
    // Creating a user rewrites the file, so this one step must both keep zoe and take her readable
    // digest out of the file. Loading afterwards still has to give the digest back.
    ASSERT_OK(users.createUser({"ann", "Ann", "x"}));
    EXPECT_FALSE(contentOf(DXCorvixUtil::userPlist()).contains("DIGEST"));
    const QList<UserPtr> loaded = required(users.loadUsers());
    ASSERT_EQ(loaded.size(), 2);
    EXPECT_EQ(loaded[1]->password(), "DIGEST");

    ASSERT_OK(plist::write(DXCorvixUtil::networkUserPlist(),
                           QVariantMap{{"DB", QVariantMap{{"userid", "zoe"}, {"userpassword", "DIGEST"}}}}));
    EXPECT_EQ(networkUserWithDBName("DB")->password(), "DIGEST");

    // A plist cut off in the middle of a key. Loading succeeds with no users, and exactly one file
    // with "damaged" in its name must then lie in the folder.
    ASSERT_OK(files::write(DXCorvixUtil::userPlist(), "<plist><dict><key>us"));
    EXPECT_TRUE(required(users.loadUsers()).isEmpty());
    EXPECT_EQ(required(files::list(DXCorvixUtil::preferenceFolder())).filter("damaged").size(), 1);
}

TEST(Users, AGrantHeldIsNotWrittenAgainAndAChangeThatCantBeSavedStays)
{
    DXUserManager& users = DXUserManager::sharedManager();
    const UserPtr ann = required(users.createUser({"ann", "Ann", "x"}));
    const auto show = std::make_shared<DXLibrary>("DB1", LibraryDetails{.name = "Show"});
    const auto remote = std::make_shared<DXLibrary>("DB2", LibraryDetails{.type = LibraryType::Network});
    // Of the two libraries granted, the network one is left out of ann's record, so the map holds
    // DB1 alone.
    ASSERT_OK(users.addLibraries({ann}, {show, remote}));
    EXPECT_EQ(ann->libraries(), (QMap<QString, QString>{{"DB1", "Show"}}));

    const QString file = DXCorvixUtil::userPlist();
    // The text serves as a marker: any save would replace it, so finding it intact proves that
    // granting a library already held writes nothing.
    ASSERT_OK(files::write(file, "untouched"));
    ASSERT_OK(users.addLibraries({ann}, {show}));
    EXPECT_EQ(contentOf(file), "untouched");

    // A folder in the file's place: nothing can be written there.
    ASSERT_OK(files::remove(file));
    // Making the nested folder also makes one at the path of the file itself, so saving fails with
    // 10003. Bob stays in memory all the same, and the next successful save, ann's new name,
    // writes him too: hence two users after the reload.
    ASSERT_OK(files::makeFolder(file + "/in the way"));
    EXPECT_EQ(errorCode(users.createUser({"bob", "Bob", "y"})), 10003);
    EXPECT_TRUE(users.userForID("bob"));
    ASSERT_OK(files::remove(file));
    ASSERT_OK(users.updateNewName(ann, "Ann B.", {}));
    EXPECT_THAT(required(users.loadUsers()), testing::SizeIs(2));
}

TEST(GuestProfile, ReadsTheApplicationsLibrariesAndWritesOnlyItsOwnFolder)
{
    const TestClient catalog;
    // Path and content are taken before the guest profile is installed. The same path function is
    // asked again after saving and must then lead to a file without libraries, while this one
    // stays unchanged byte for byte.
    const QString registry = DXCorvixUtil::localLibraryPlist();
    const QByteArray before = contentOf(registry);
    ClientProfile::install({.guestFolder = makeFolder("guest"), .localPort = catalog.port()});
    ASSERT_OK(files::makeFolder(DXCorvixUtil::preferenceFolder()));

    DXLibraryManager& manager = DXLibraryManager::sharedManager();
    const LibraryPtr library = manager.loadAllLibraries().at(0);
    // Without a connection the reload fails with 10000. systemInfo() supplies the account again,
    // so it has to come before the second reload.
    library->setConnection({});
    EXPECT_EQ(errorCode(manager.reloadLibrary(library)), 10000);
    ASSERT_OK(manager.systemInfo());
    EXPECT_OK(manager.reloadLibrary(library));

    ASSERT_OK(manager.saveLibrariesFileWithType(LibraryType::Local));
    EXPECT_EQ(contentOf(registry), before);
    EXPECT_TRUE(manager.loadLibrariesFromPlistFile(DXCorvixUtil::localLibraryPlist()).isEmpty());

    // A library whose package is away is offline, and its reload says why it failed.
    const QString package = library->packageFolder();
    ASSERT_OK(files::rename(package, package + ".away", files::IfExists::Fail));
    const Result<> reloaded = manager.reloadLibrary(library);
    EXPECT_EQ(errorCode(reloaded), int(ClientError::FileNotFound));
    EXPECT_EQ(reloaded.error().description, LocalizedString("library.error.path.no.exist"));
    EXPECT_FALSE(library->onlineStatus());
    ASSERT_OK(files::rename(package + ".away", package, files::IfExists::Fail));

    // Half an account is none: the one known stays, and so every library can still be reached.
    const DXConnection known = library->connection();
    // Both replies report error 0, yet one lacks the password and the other the id. systemInfo()
    // must fail on each and leave the library's user as it was.
    for (const char* reply : {R"({"domain": "", "error": 0, "message": "", "id": "someone"})",
                              R"({"domain": "", "error": 0, "message": "", "password": "secret"})"}) {
        const auto server =
            required(http::Server::start({.loopbackOnly = true, .handle = [reply](const auto&) {
                                              return http::ServerResponse::withData(reply, "application/json");
                                          }}));
        ClientProfile::install({.guestFolder = scratchPath("guest"), .localPort = server->port()});
        EXPECT_FALSE(manager.systemInfo()) << reply;
        EXPECT_EQ(library->connection().user->id(), known.user->id());
        EXPECT_EQ(library->connection().user->password(), known.user->password());
    }
}

} // namespace
