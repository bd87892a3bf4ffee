/*
 * Builds the command line of a database server and stops the servers that run on this
 * installation's databases. The two halves depend on each other: command() passes the folder after
 * `--dbpath`, and runningServers() recognises a server by that same option, so they must change
 * together.
 */
#include "CorvixWAS/libraries/DatabaseProgram.h"

#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/Folders.h"
#include "platform/Paths.h"
#include "service-links/request/DXBookmarkUtil.h"

#include <csignal>

namespace server::databaseprogram {

namespace {

const QString kMongod = QStringLiteral("mongod");
const QString kDocumentServer = QStringLiteral("CorvixDocumentServer");
const QString kFolderOption = QStringLiteral("--dbpath");

constexpr qsizetype kUnixSunLength = 104;
constexpr qsizetype kSocketNameLength = 20; // "/mongodb-50000.sock" and the terminator
constexpr auto kStopLimit = 20s;

QString programPath()
{
    // The environment variable wins, then a bundled mongod if that file exists, then the document
    // server, whose presence isn't checked here.
    if (const QString configured = qEnvironmentVariable("TROVANE_MONGOD"); !configured.isEmpty())
        return configured;
    const QString bundled = folders::program(kMongod);
    return files::isFile(bundled) ? bundled : folders::program(kDocumentServer);
}

/// Servers are told by their folder, not their port: a port found in a stale file may now be another's.
QList<int> runningServers()
{
    const QString ours = databasesFolder();
    QList<int> ids;
    // Both known names are searched whatever would be started now, as a running server may stem
    // from another setting. The set keeps a configured program of the same name from being listed
    // twice.
    for (const QString& name : QSet{kMongod, kDocumentServer, paths::fileName(programPath())}) {
        for (const processes::Entry& process : processes::named(name)) {
            const qsizetype option = process.arguments.indexOf(kFolderOption);
            if (option >= 0 && paths::isBelow(process.arguments.value(option + 1), ours))
                ids.append(process.id);
        }
    }
    return ids;
}

void removeSocketFiles()
{
    const QDir container(folders::container());
    // Qt lists sockets as system files, so without QDir::System they would be missed.
    for (const QString& name : container.entryList({"mongodb-*.sock"}, QDir::System | QDir::Files))
        files::discard(container.filePath(name));
}

} // namespace

QString databasesFolder()
{
    return paths::join(DXBookmarkUtil::rootFolder(), "Database");
}

Command command(const QString& dbPath, int port)
{
    QStringList arguments{kFolderOption, dbPath, "--directoryperdb", "--quiet", "--port", QString::number(port)};
    const QString socketFolder = folders::container();
    // Counted in UTF-8 bytes, not characters. A folder of 83 bytes gives 103 and gets a socket;
    // one of 84 gives 104 and runs without.
    if (socketFolder.toUtf8().size() + kSocketNameLength < kUnixSunLength)
        arguments << "--unixSocketPrefix" << socketFolder;
    else
        arguments << "--nounixsocket";
    arguments << "--bind_ip"
              << "127.0.0.1";
    return {programPath(), arguments};
}

void stopAllServers()
{
    if (!files::isFolder(databasesFolder()))
        return;
    const QList<int> servers = runningServers();
    for (const int id : servers)
        ::kill(id, SIGTERM);

    // They need not be our children, so there is no end to be woken by.
    const QDeadlineTimer deadline(kStopLimit);
    // The wait ends at the deadline even if a server is still running.
    while (std::ranges::any_of(servers, processes::isRunning) && !deadline.hasExpired())
        std::this_thread::sleep_for(2ms);
    removeSocketFiles();
}

} // namespace server::databaseprogram
