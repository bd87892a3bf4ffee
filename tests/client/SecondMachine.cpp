/*
 * Runs a second catalog server as a child process under a home folder of its own, and lets the
 * test's process reach it as a network client. The constructor writes the library, its database
 * folder and the user list to disk before it starts the host, so that they are there when the
 * server comes up. After that, connecting, granting a folder and logging in elsewhere all act on
 * the running server. Stopping it, or destroying the object, closes its input and waits for it.
 */
#include "tests/client/SecondMachine.h"

#include "catalog-client/core/DXCorvixUtil.h"
#include "catalog-client/core/DXLibraryManager.h"
#include "catalog-client/core/DXUser.h"
#include "catalog-client/core/NetworkLibraries.h"
#include "platform/Files.h"
#include "platform/Folders.h"
#include "platform/Identifiers.h"
#include "platform/Paths.h"
#include "platform/PropertyList.h"
#include "service-links/request/DXBookmarkUtil.h"
#include "service-links/request/Requests.h"

using namespace client;

namespace support {
namespace {

// Bounds both the wait for the server's first line and the wait for its exit.
constexpr auto kPatience = 60s;

} // namespace

// The port is declared first and so is reserved before the folder names and the library use it:
// port 5000 gives "machine-5000" and "share-5000/Shared.trovane".
SecondMachine::SecondMachine(LibraryPermissions permissions)
    : m_port(reservePort()), m_home(makeFolder(QString("machine-%1").arg(m_port))),
      m_library(DXLibrary::libraryWithName({.name = "Shared",
                                            .packageFolder = makeFolder(QString("share-%1/Shared.trovane").arg(m_port)),
                                            .permissions = permissions,
                                            .connection = {.port = m_port}}))
{
    writeFiles();
    start();
}

SecondMachine::~SecondMachine()
{
    stop();
}

DXConnection SecondMachine::connection(const QString& password) const
{
    return networkConnection("127.0.0.1", m_port, kUserID, password);
}

LibraryPtr SecondMachine::connect() const
{
    const LibraryPtr library = required(connetToNetworkLibraryWithHost(connection())).libraries.at(0);
    required(DXLibraryManager::sharedManager().addLibraries({library}));
    // Both machines share one disk here, so the library's own package folder can serve as its
    // mount path.
    required(library->update({.mountPath = packageFolder()}));
    required(loginToNetWorkLibrary(library, true));
    required(library->projectTree().loadProjects());
    return library;
}

void SecondMachine::grant(const QString& folder) const
{
    DXBookmarkUtil& bookmarks = DXBookmarkUtil::sharedInstance();
    required(bookmarks.addBookmarkWithFilePath(folder));
    required(bookmarks.saveBookmarks());
    // The whole file is copied to the same relative place in the other home, so the other
    // bookmarks saved here go along with the new one.
    const QString file = DXBookmarkUtil::bookmarkPlist();
    const QString there = paths::join(m_home, QDir(qEnvironmentVariable("TROVANE_HOME")).relativeFilePath(file));
    required(files::write(there, contentOf(file)));
}

void SecondMachine::logInElsewhere() const
{
    http::Request request =
        DXGetURLRequest(connection().url("/corvix/login"), kUserID, MD5String(kPassword), newUUID(), "Mac");
    setJSONBody(request, QVariantMap{{"forcelogin", true}});
    required(DXSendSynchronousRequest(request));
}

void SecondMachine::stop()
{
    // Empty after an earlier stop, so the destructor may follow a test's own call.
    if (!m_host)
        return;
    // It shuts down when its input closes.
    m_host->input.close();
    m_host->process->wait(kPatience);
    m_host.reset();
}

void SecondMachine::writeFiles()
{
    // Both homes are laid out alike.
    const QDir ownHome(qEnvironmentVariable("TROVANE_HOME"));
    // With a home of /a, the path /a/b/c becomes b/c below `m_home`.
    const auto there = [&](const QString& path) { return paths::join(m_home, ownHome.relativeFilePath(path)); };

    required(m_library->projectTree().addProjectWithName("Remote Project"));
    required(m_library->writeToFile());
    required(files::makeFolder(there(paths::join(DXCorvixUtil::mongoDBFolder(), dbName()))));
    required(files::makeFolder(there(DXCorvixUtil::preferenceFolder())));
    required(plist::write(there(DXCorvixUtil::localLibraryPlist()),
                          QVariantMap{{"library", QVariantList{m_library->libDictionary()}}}));

    // The older form of the file, which carries the digest: the other home's credential store is out of our reach.
    QVariantMap user = connection().user->userDictionary();
    user.insert("password", MD5String(kPassword));
    // Set before the copy below, so the second user gets the same library and differs only in ID,
    // name and password.
    user.insert("libraries", QVariantMap{{dbName(), m_library->name()}});
    QVariantMap plainUser = user;
    plainUser.insert("id", kPlainUserID);
    plainUser.insert("name", kPlainUserID);
    plainUser.insert("password", MD5String(kShortPassword));
    required(plist::write(there(DXCorvixUtil::userPlist()), QVariantMap{{"users", QVariantList{user, plainUser}}}));
}

void SecondMachine::start()
{
    // The program is looked up during construction, which `SeparateNetwork` counts on when it
    // changes TROVANE_PROGRAMS around it. The environment entry makes the host use the files
    // written above.
    m_host = required(startPiped({.program = folders::program("catalog-host"),
                                  .arguments = {"--port", QString::number(m_port)},
                                  .environment = {{"TROVANE_HOME", m_home}}}));
    // It prints one line once it serves.
    if (!readLine(m_host->output, kPatience))
        throw std::runtime_error("The second machine's catalog server did not start");
}

} // namespace support
