/*
 * Tests how a library on another computer is found, reached, opened, refused and lost, by working
 * the connect panel, the library chooser and the preferences as a user would. A typical test
 * starts a SecondMachine, opens a local library, fills in the panel, presses Add in the chooser
 * and waits until "Shared" is open before it looks at the connection. Expected refusals are read
 * from the presenter's alerts, from labels in the panel or from error codes. The tests without a
 * fixture check address parsing, the merging of custom fields and the list of recent servers
 * directly, with no window.
 */
#include "app/PreferencesWindow.h"
#include "app/Toolbar/Librarybar/InlineField.h"
#include "app/Toolbar/Librarybar/tests/LibrariesTest.h"
#include "app/Utils/Preferences.h"
#include "app/Window/Connect/DXRemoteLibraryPanel.h"
#include "app/Window/Connect/NetworkLogin.h"
#include "app/Window/Connect/RecentServers.h"
#include "app/Window/Connect/ServerAddress.h"
#include "app/Window/Connect/ServerImport.h"
#include "app/Window/Libraries/DXLibrarybarCellView.h"
#include "app/Window/Libraries/LibraryInfoView.h"
#include "app/Window/Users/DXSessionPopup.h"
#include "app/Window/Users/DXUserInfoWindow.h"
#include "catalog-client/core/DXAsset.h"
#include "catalog-client/core/DXCorvixUtil.h"
#include "catalog-client/core/DXUser.h"
#include "catalog-client/core/DXUserManager.h"
#include "controls/TwoLineDelegate.h"
#include "platform/Format.h"
#include "platform/Identifiers.h"
#include "platform/PropertyList.h"
#include "platform/Texts.h"
#include "service-links/peer-link/DXBonjourClient.h"
#include "service-links/peer-link/DXBonjourServer.h"
#include "service-links/peer-link/NetService.h"
#include "service-links/request/ErrorCodes.h"
#include "service-links/request/Requests.h"
#include "tests/client/SecondMachine.h"
#include "tests/client/SeparateNetwork.h"
#include "tests/discovery/TestDiscovery.h"

using namespace client;
using namespace support;
using testing::HasSubstr;

namespace {

// Opening the panel and logging in are separate steps, so that a test can fill in the server
// between them and log in again on the same panel after a refusal.
class NetworkLibraries : public LibrariesTest {
protected:
    /// Both computers share the loopback address here, so the other one has a port of its own.
    DXConnectCorvixPanel* beginConnecting(const SecondMachine& host)
    {
        app().find<NetworkLogin>()->connectRemoteLibraryAction({host.port(), [](const QString&) { return false; }});
        return waitForWindow<DXConnectCorvixPanel>();
    }

    // Leaves the Server field alone, so the caller fills that in first. What follows the click, an
    // alert or the chooser, is for the caller to wait for.
    static void logIn(QWidget* panel, const QString& password = SecondMachine::kPassword)
    {
        fill(panel, "User ID", SecondMachine::kUserID);
        fill(panel, "Password", password);
        click(panel, "Connect");
    }

    PreferencesWindow* openPreferences(PanePlace place)
    {
        runCommand(CommandId::Preferences);
        auto* preferences = waitForWindow<PreferencesWindow>();
        preferences->showPane(place);
        settle();
        return preferences;
    }
};

// Discovery is tried in both directions: a browser has to see what this application announces, and
// the panel's menu has to offer what the second machine's announcer says.
TEST_F(NetworkLibraries, AServerIsFoundOnTheNetworkAndReachedAtItsOwnPort)
{
    const TestDiscovery discovery;
    SKIP_WITHOUT_DISCOVERY(discovery);
    const SecondMachine host;
    startWithLibrary();
    // This computer says where its catalog server is; the other one had to take another port than the usual.
    DXBonjourClient browser;
    browser.openWithServiceName(kCatalogServiceName);
    // The port is compared as text, because the service record carries it as a string.
    ASSERT_TRUE(waitUntil([&] {
        return std::ranges::any_of(browser.services(), [](const NetService& service) {
            return service.text.value(kCatalogPortKey) == QString::number(preferences::servicePort());
        });
    }));
    // The record has one entry of the form key=port, the same key under which the browser above
    // reads the port back.
    DXBonjourServer announcer;
    ASSERT_TRUE(
        announcer.startWithServiceName(kCatalogServiceName, {kCatalogPortKey + '=' + QString::number(host.port())}));

    // A reserved port is handed over instead of the host's own, so a connection that succeeds must
    // have taken its port from the announcement.
    app().find<NetworkLogin>()->connectRemoteLibraryAction({reservePort(), [](const QString&) { return false; }});
    auto* panel = waitForWindow<DXConnectCorvixPanel>();
    QMenu* servers = panel->findChild<QMenu*>();
    const QString address = formatText("127.0.0.1:%d", host.port());
    // Both computers announce themselves at the loopback address here: the server is the one at the other's port.
    ASSERT_TRUE(waitUntil([&] {
        // Emitting the signal stands for opening the menu, so that servers discovered since the
        // last round can appear in it.
        emit servers->aboutToShow();
        for (QAction* item : servers->actions()) {
            // Triggering an entry puts its address in the Server field. A wrong pick is
            // overwritten by the next one, and the loop stops with the right address still in the
            // field for logIn.
            if (item->isEnabled() && !item->icon().isNull()) {
                item->trigger();
                if (findControl<QLineEdit>(panel, "Server")->text() == address)
                    return true;
            }
        }
        return false;
    }));
    logIn(panel);
    click(waitForWindow<DXRemoteLibraryPanel>(), "Add");
    ASSERT_TRUE(waitUntilOpen("Shared"));
    EXPECT_EQ(data().currentLibrary()->connection().port, host.port());
    // The name is expected to contain this computer's host name, since the announcement was made
    // from here.
    EXPECT_THAT(recentServers::list().at(0).name.toStdString(), HasSubstr(machine::hostName().toStdString()));
    quit();
}

// Takes one read-only library through a refused password, a login that displaces another, a
// refused change, mounting, and a removal that is called off. Each step builds on the state that
// the one before it left.
TEST_F(NetworkLibraries, AReadOnlyLibraryIsReachedByAddressAndRefusesChanges)
{
    const SecondMachine host({.shared = true});
    startWithLibrary();
    DXConnectCorvixPanel* panel = beginConnecting(host);
    fill(panel, "Server", "127.0.0.1");
    logIn(panel, "the wrong password");
    EXPECT_EQ(presenter.takeAlert(), LocalizedString("connect.remote.not.auth", "127.0.0.1"));
    savePicture(panel, "library-connect");

    // The account must be in use elsewhere before the login, or there would be nothing to force.
    // No answer is lined up for the alert, and the chooser that follows shows that the login went
    // on.
    host.logInElsewhere();
    logIn(panel);
    EXPECT_EQ(presenter.takeAlert(), LocalizedString("login.connect.already.login.force.login"));
    auto* choice = waitForWindow<DXRemoteLibraryPanel>();
    ASSERT_TRUE(choice);
    savePicture(choice, "library-choose");
    // A library without a description is told apart from others of its name by its database.
    const QModelIndex row = findControl<QAbstractItemView>(choice)->model()->index(0, 0);
    EXPECT_EQ(row.data(TwoLineDelegate::DetailRole).toString(), host.dbName());
    click(choice, "Add");
    ASSERT_TRUE(waitUntilOpen("Shared"));

    runCommand(CommandId::NewProject);
    EXPECT_EQ(presenter.takeAlert(), LocalizedString("meta.projectgroup.create.permission.deny"));
    // The field is looked up afresh in each round, so it does not matter if it is replaced while
    // the refused change settles.
    EXPECT_TRUE(waitUntil([&] { return waitFor<InlineField>("Library Name")->text() == "Shared"; }));
    EXPECT_TRUE(waitFor<InlineField>("Library Name")->isReadOnly());

    runCommand(CommandId::ShowLibraryInfo);
    auto* info = waitFor<LibraryInfoView>();
    EXPECT_FALSE(findControl<QCheckBox>(info)->isEnabled());
    // The mount path can be entered although the library refuses changes. The host's package
    // folder can be used as it is, because both machines run on this computer.
    enter(info, "Mounted At", host.packageFolder());
    EXPECT_TRUE(waitUntil([] { return data().isMountedLibrary(); }));
    settle();
    savePicture(&window(), "library-info-network");

    // The package is on the other computer: removing the library only forgets it here.
    presenter.willAnswer(AlertButton::Cancel);
    runCommand(CommandId::ShowLibraryList);
    // With Cancel already lined up, the question is answered as soon as it is asked, and the
    // library has to stay the current one.
    emit waitFor<DXLibrarybarCellView>("Shared")->deleteRequested();
    EXPECT_EQ(presenter.takeAlert(), LocalizedString("librarybar.library.want.delete.network", "Shared"));
    EXPECT_EQ(data().currentLibrary()->name(), "Shared");
}

TEST_F(NetworkLibraries, TooManyWrongPasswordsAreToldInWordsAndPauseTheTries)
{
    const SecondMachine host;
    startWithLibrary();
    DXConnectCorvixPanel* panel = beginConnecting(host);
    fill(panel, "Server", "127.0.0.1");
    // This has to agree with the number of failures the server lets pass before it pauses: tries 1
    // to 5 get the ordinary refusal, and try 6 is the first to be told to wait.
    constexpr int kFreeTries = 5;
    for (int i = 0; i < kFreeTries; ++i) {
        logIn(panel, "the wrong password");
        EXPECT_EQ(presenter.takeAlert(), LocalizedString("connect.remote.not.auth", "127.0.0.1"));
    }
    // Try 6 has the wrong password and try 7 the right one. Both must get the same message, so the
    // pause holds even for someone who now types the password correctly.
    for (const QString& password : {QStringLiteral("the wrong password"), SecondMachine::kPassword}) {
        logIn(panel, password);
        // The list of alerts is read directly because the picture needs the whole alert and not
        // just its message.
        ASSERT_TRUE(waitUntil([&] { return !presenter.alerts.isEmpty(); }));
        const Alert shown = presenter.alerts.takeFirst();
        EXPECT_EQ(shown.message, "Too many wrong passwords. Try again in a minute.");
        if (password == SecondMachine::kPassword)
            savePictureOfAlert(shown, panel, "library-connect-too-many-passwords");
    }
    EXPECT_TRUE(panel->isVisible()) << "the sheet stays, to try again later";
}

TEST(ServerAddresses, TakeAPortAfterAColonAndIPv6InBrackets)
{
    // An empty address means that the text must be refused. A bare "fe80::1" is read as all host,
    // so a port after an IPv6 address needs brackets, and brackets around a name such as
    // "[studio-mac]:38327" are refused.
    const struct {
        const char* typed;
        std::optional<std::pair<const char*, int>> address;
    } cases[] = {
        {" studio-mac ", {{"studio-mac", 38317}}},
        {"10.0.1.5:38327", {{"10.0.1.5", 38327}}},
        {"fe80::1", {{"fe80::1", 38317}}},
        {"[fe80::1]:38327", {{"fe80::1", 38327}}},
        {"[::1]", {{"::1", 38317}}},
        {"host:0", {}},
        {"host:port", {}},
        {"[fe80::1]38327", {}},
        {"[studio-mac]:38327", {}},
        {"", {}},
    };
    for (const auto& each : cases) {
        const auto parsed = ServerAddress::parse(each.typed, 38317);
        // Once both sides agree on whether there is an address, testing parsed alone also guards
        // the reads of each.address below.
        ASSERT_EQ(parsed.has_value(), each.address.has_value()) << each.typed;
        if (parsed) {
            EXPECT_EQ(parsed->host, each.address->first) << each.typed;
            EXPECT_EQ(parsed->port, each.address->second) << each.typed;
        }
    }
}

// Follows the panel's hints: each field that is filled in makes the label name the next thing
// missing, until Connect is enabled.
TEST_F(NetworkLibraries, AServerOnAnotherPortIsReachedAsHostAndPortWithAnyAccountItHolds)
{
    const SecondMachine host;
    startWithLibrary();
    // This computer's own server would be at the usual port; the other one had to take a free one.
    app().find<NetworkLogin>()->connectRemoteLibraryAction({reservePort(), [](const QString&) { return false; }});
    auto* panel = waitForWindow<DXConnectCorvixPanel>();
    auto* connectButton = findControl<QPushButton>(panel, "Connect");
    // Looks for a label with exactly the text of the key. An empty argument counts as none, so the
    // text is then looked up without one.
    const auto says = [&](const char* key, const QString& argument = {}) {
        return findControl<QLabel>(panel, argument.isEmpty() ? LocalizedString(key) : LocalizedString(key, argument));
    };
    EXPECT_TRUE(says("connect.remote.need.address"));
    savePicture(panel, "library-connect-missing");
    // These are a colon without a port, a port above 65535, a bracket left open and a name with a
    // blank inside. The hint must quote the text just as it was typed.
    for (const QString& wrong : {"127.0.0.1:", "127.0.0.1:99999", "[::1", "studio mac"}) {
        fill(panel, "Server", wrong);
        EXPECT_TRUE(says("connect.remote.bad.address", wrong)) << wrong.toStdString();
        EXPECT_FALSE(connectButton->isEnabled());
    }
    const QString address = formatText("127.0.0.1:%d", host.port());
    fill(panel, "Server", address);
    EXPECT_TRUE(says("connect.remote.need.userid"));
    // This is a different account from the one logIn uses, so the fields are filled in one by one
    // here.
    fill(panel, "User ID", SecondMachine::kPlainUserID);
    EXPECT_TRUE(says("connect.remote.need.password"));
    fill(panel, "Password", SecondMachine::kShortPassword);
    EXPECT_TRUE(connectButton->isEnabled());
    savePicture(panel, "library-connect-port");
    click(panel, "Connect");
    auto* choice = waitForWindow<DXRemoteLibraryPanel>();
    ASSERT_TRUE(choice);
    // The recent entry keeps host and port together. With an empty list, value(0) gives a default
    // entry, so the comparison fails instead of reading past the end.
    EXPECT_EQ(recentServers::list().value(0).address, address);
    click(choice, "Add");
    ASSERT_TRUE(waitUntilOpen("Shared"));
    EXPECT_EQ(data().currentLibrary()->connection().port, host.port());
}

TEST_F(NetworkLibraries, AServerIsReachedAtItsIPv6Address)
{
    const SecondMachine host;
    startWithLibrary();
    DXConnectCorvixPanel* panel = beginConnecting(host);
    // The brackets keep the port apart from the colons of the address: port 40000 would give
    // "[::1]:40000". The recent entry keeps this form, while the connection holds the bare "::1".
    const QString address = formatText("[::1]:%d", host.port());
    fill(panel, "Server", address);
    logIn(panel);
    auto* choice = waitForWindow<DXRemoteLibraryPanel>();
    ASSERT_TRUE(choice);
    EXPECT_EQ(recentServers::list().value(0).address, address);
    click(choice, "Add");
    ASSERT_TRUE(waitUntilOpen("Shared"));
    EXPECT_EQ(data().currentLibrary()->connection().address, "::1");
    // A real request shows that the address stored without brackets still makes a URL that works.
    EXPECT_OK(data().currentLibrary()->get("projects"));
}

/// The other computer on a network of its own, as it is in a studio.
class NetworkLibrariesApart : public SeparateNetwork, public LibrariesTest {};

TEST_F(NetworkLibrariesApart, AServerIsReachedAtItsIPv6AddressAndComesBackAfterACutLink)
{
    SKIP_WITHOUT_SEPARATE_NETWORK(*this);
    const SecondMachine& host = startMachine();
    startWithLibrary();
    app().find<NetworkLogin>()->connectRemoteLibraryAction({reservePort(), [](const QString&) { return false; }});
    auto* panel = waitForWindow<DXConnectCorvixPanel>();
    fill(panel, "Server", formatText("[%@]:%d", machineIPv6Address(), host.port()));
    fill(panel, "User ID", SecondMachine::kUserID);
    fill(panel, "Password", SecondMachine::kPassword);
    click(panel, "Connect");
    click(waitForWindow<DXRemoteLibraryPanel>(), "Add");
    ASSERT_TRUE(waitUntilOpen("Shared"));
    // The library is held here so that its status can be followed while the link is down, whatever
    // becomes of the current library.
    const LibraryPtr shared = data().currentLibrary();
    EXPECT_EQ(shared->connection().address, machineIPv6Address());

    cut();
    // The status has to be seen going down first, or the wait after restore() could pass at once
    // on the old state.
    EXPECT_TRUE(waitUntil([&] { return !shared->onlineStatus(); }, 60s));
    restore();
    EXPECT_TRUE(waitUntil([&] { return shared->onlineStatus(); }, 60s));
    EXPECT_OK(shared->get("projects"));
}

// Tries both answers to the question: logging in here wins the session back, and cancelling leaves
// no library open.
TEST_F(NetworkLibraries, ALoginElsewhereIsTakenBackOrClosesTheLibrary)
{
    const SecondMachine host;
    startWithLibrary();
    const LibraryPtr shared = host.connect();
    openLibrary(shared);
    const auto loseSession = [&] {
        settle();
        host.logInElsewhere();
        // Two requests fail in a row on purpose. They may raise only one question, which the count
        // of two visible windows checks afterwards.
        EXPECT_EQ(errorCode(shared->get("projects")), ErrorCodeAlreadyLogin);
        EXPECT_EQ(errorCode(shared->get("projects")), ErrorCodeAlreadyLogin);
        return waitForWindow<DXForceLoginPanel>();
    };

    DXForceLoginPanel* question = loseSession();
    ASSERT_TRUE(question);
    settle();
    EXPECT_EQ(visibleWindows().size(), 2);
    savePicture(question, "library-force-login");
    click(question, "Log In Here");
    settle();
    ASSERT_TRUE(waitUntilOpen("Shared"));
    EXPECT_OK(shared->get("projects"));

    // This loses the session that was just won back, so it has to come after the first half: once
    // cancelled, there is no open library left to test with.
    click(loseSession(), "Cancel");
    EXPECT_TRUE(waitUntil([] { return !data().currentLibrary(); }));
}

// Adds, edits and removes a user in the preferences, and checks the result from outside by sending
// requests as that user.
TEST_F(NetworkLibraries, AUserFromThePreferencesLogsInAndIsListed)
{
    startWithLibrary();
    const LibraryPtr library = catalog().library();
    const AssetPtr clip = catalog().addClips(1).first();
    // With creating and editing switched off, the search below must pass while the update is
    // refused.
    ASSERT_OK(library->update({.creatable = false, .editable = false}));

    PreferencesWindow* preferences = openPreferences(PanePlace::Users);
    click(preferences, "Add User…");
    auto* sheet = waitForWindow<DXUserInfoWindow>();
    fill(sheet, "Name", "Maria Keller");
    fill(sheet, "User ID", "maria@example.com");
    // That is nine characters as typed but seven without the blanks around them, and the button
    // stays disabled.
    fill(sheet, "Password", " seven77 ");
    EXPECT_FALSE(findControl<QPushButton>(sheet, "Create User")->isEnabled());
    savePicture(sheet, "user-new");
    fill(sheet, "Password", "long enough");
    click(sheet, "Create User");

    QAbstractItemModel* allowed = findControl<QTreeView>(preferences, "Libraries This User May Open")->model();
    // The row must be there before it is ticked, because index(0, 0) of an empty model is not a
    // valid index.
    ASSERT_TRUE(waitUntil([&] { return allowed->rowCount() == 1; }));
    allowed->setData(allowed->index(0, 0), Qt::Checked, Qt::CheckStateRole);
    settle();

    // A new name alone keeps the password.
    click(preferences, "Edit…");
    sheet = waitForWindow<DXUserInfoWindow>();
    fill(sheet, "Name", "Maria K.");
    click(sheet, "Update User");
    ASSERT_TRUE(waitUntil([&] { return !Sheet::isAttachedTo(preferences); }));
    settle();
    savePicture(preferences, "preferences-users");

    // The device is made once, in the capture, so that all requests come from the same one and
    // belong to the session begun by the login. They send the password as its MD5 text, and its
    // being accepted shows that the renaming kept it.
    const auto send = [&, device = newUUID()](const QString& path, const QVariantMap& body) {
        http::Request request = DXGetURLRequest(library->connection().url(path), "maria@example.com",
                                                MD5String("long enough"), device, "Mac");
        setJSONBody(request, body);
        return errorCode(DXSendSynchronousRequest(request));
    };
    // Here 0 means that the request went through without an error.
    EXPECT_EQ(send("/corvix/login", {{"forcelogin", false}}), 0);
    EXPECT_EQ(send(library->resourcePath("assets/search"), {{"query", "TRUEPREDICATE"}}), 0);
    EXPECT_EQ(send(library->resourcePath("assets/update"),
                   {{"items", QVariantList{QVariantMap{{"_id", clip->id()}, {"rating", 5}}}}}),
              ErrorCodeNotEditableLibrary);

    runCommand(CommandId::ShowActiveSessions);
    const QAbstractItemModel* sessions = findControl<QTreeView>(waitFor<DXSessionPopup>())->model();
    ASSERT_TRUE(waitUntil([&] { return sessions->index(0, 0).data() == "maria@example.com"; }));
    savePicture(&window(), "library-sessions");

    click(preferences, "Remove");
    // The same account that logged in above must be turned away once it has been removed.
    ASSERT_TRUE(waitUntil([&] { return allowed->rowCount() == 0; }));
    EXPECT_EQ(send("/corvix/login", {}), ErrorCodeFailedAuthentication);
}

// The library is listed already, with an outdated name and password. Adding it again must renew
// that entry, which is why the test watches the object it held from before.
TEST_F(NetworkLibraries, AListedLibraryTakesOverWhatItsServerSays)
{
    const SecondMachine host;
    startWithLibrary();
    const LibraryPtr shared = host.connect();
    ASSERT_OK(shared->update({.name = "Old name"}));
    shared->setConnection(host.connection("an old password"));

    DXConnectCorvixPanel* panel = beginConnecting(host);
    fill(panel, "Server", "localhost");
    logIn(panel);
    click(waitForWindow<DXRemoteLibraryPanel>(), "Add");
    ASSERT_TRUE(waitUntil([&] { return shared->name() == "Shared"; }));
    EXPECT_EQ(shared->connection().address, "localhost");
    EXPECT_OK(shared->get("projects"));
    // Renewing a listed library does not open it, so the local one stays current.
    EXPECT_EQ(data().currentLibrary(), catalog().library());
}

TEST(ServerImport, CustomFieldsAreAddedButNeverReplaced)
{
    const auto field = [](const char* title) { return QVariantMap{{"LocalizedName", title}, {"Type", "String"}}; };
    // Wraps the fields in the nesting that the stored file and the merged input have in common:
    // custom, then Meta, then one map for each field.
    const auto set = [](const QVariantMap& fields) { return QVariantMap{{"custom", QVariantMap{{"Meta", fields}}}}; };
    const QString path = DXCorvixUtil::preferenceFolder() + "/customMeta.plist";
    ASSERT_OK(DXCorvixUtil::createFolder(DXCorvixUtil::preferenceFolder()));
    ASSERT_OK(plist::write(path, set({{"client", field("Ours")}})));

    // There is one field for each case: "client" exists and keeps its title, "scene" is new and is
    // added, and "broken" is a string where a map belongs and is left out.
    ASSERT_OK(mergeCustomMeta(set({{"client", field("Theirs")}, {"scene", field("Scene")}, {"broken", "x"}})));
    const QVariantMap saved = required(plist::readMap(path))["custom"].toMap()["Meta"].toMap();
    // A QVariantMap sorts its keys, so the joined text does not depend on the order of merging.
    EXPECT_EQ(saved.keys().join(' '), "client scene");
    EXPECT_EQ(saved["client"].toMap()["LocalizedName"], "Ours");
}

TEST(RecentServers, KeepTheirPlacesAndOneEntryForEachName)
{
    // Eleven servers go in and the list holds ten, so one drops out. The newest stands first, and
    // a server added without a name goes by its address.
    for (int host = 1; host <= 11; ++host)
        recentServers::add(QString("10.0.0.%1").arg(host), {});
    // A known address with a new name is renamed where it stands, second behind 10.0.0.11.
    recentServers::add("10.0.0.10", "Studio");
    EXPECT_EQ(recentServers::list().size(), 10);
    EXPECT_EQ(recentServers::list()[1], (NamedServer{"Studio", "10.0.0.10"}));

    recentServers::add("10.0.0.99", "Studio");
    EXPECT_EQ(recentServers::list().mid(0, 3),
              (QList<NamedServer>{{"Studio", "10.0.0.99"}, {"10.0.0.11", "10.0.0.11"}, {"10.0.0.9", "10.0.0.9"}}));
}

} // namespace
