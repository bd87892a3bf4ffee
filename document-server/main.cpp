/*
 * Reads mongod's options, opens the store in the database folder and serves it until a termination
 * signal or the shutdown command. The order of steps in serve matters: signals are blocked before
 * the store and the server can start threads, and the port is taken before the socket file.
 * Failures travel up as a Result, which main logs and turns into the exit status.
 */
#include "document-server/Errors.h"
#include "document-server/network/Server.h"
#include "platform/Log.h"
#include "platform/Memory.h"

#include <csignal>
#include <sys/signalfd.h>

using namespace docserver;

namespace {

/// mongod's own options, as far as the catalog server uses them.
struct Options {
    QString folder;
    quint16 port = 0;
    QString socketFolder; ///< No socket file when empty.
    bool isQuiet = false;
};

Result<Options> parseOptions(const QStringList& arguments)
{
    QCommandLineParser parser;
    // The parser refuses options that are not listed, so directoryperdb has to stay here although
    // nothing reads it: RunningServer passes it.
    parser.addOptions({{"dbpath", "The database folder.", "folder"},
                       {"port", "The TCP port.", "port", "27017"},
                       {"bind_ip", "Only loopback is accepted.", "address", "127.0.0.1"},
                       {"unixSocketPrefix", "The folder for the socket file.", "folder"},
                       {"nounixsocket", "Makes no socket file."},
                       {"directoryperdb", "Has no effect: one file holds every database."},
                       {"quiet", "Logs only failures."}});
    if (!parser.parse(arguments))
        return failure(Code::BadValue, parser.errorText());

    const Options options{parser.value("dbpath"), parser.value("port").toUShort(),
                          parser.isSet("nounixsocket") ? QString() : parser.value("unixSocketPrefix"),
                          parser.isSet("quiet")};
    // toUShort gives 0 for text that is no number and for one that does not fit, so --port 70000
    // ends here too.
    if (options.folder.isEmpty() || options.port == 0 || !parser.positionalArguments().isEmpty())
        return failure(Code::BadValue, "Usage: CorvixDocumentServer --dbpath <folder> --port <port>");
    if (parser.value("bind_ip") != "127.0.0.1" && parser.value("bind_ip") != "localhost")
        return failure(Code::BadValue, "This server has no logins, so it listens only on 127.0.0.1");
    return options;
}

/// Becomes readable when the process is asked to end. Call it before any thread starts.
FileDescriptor watchForTermination()
{
    sigset_t requests;
    sigemptyset(&requests);
    for (const int number : {SIGTERM, SIGINT, SIGHUP})
        sigaddset(&requests, number);
    // Unless they are blocked, these signals take their default action and end the process before
    // signalfd can report them. Threads started later inherit this mask.
    sigprocmask(SIG_BLOCK, &requests, nullptr);
    return FileDescriptor(signalfd(-1, &requests, SFD_CLOEXEC));
}

Result<> serve(const QStringList& arguments)
{
    const auto options = parseOptions(arguments);
    RETURN_IF_FAILED(options);
    memory::keepFreedBlocks(); // each search needs a few megabytes for a moment
    std::signal(SIGPIPE, SIG_IGN);
    const FileDescriptor termination = watchForTermination();

    const auto store = Store::open(options->folder);
    RETURN_IF_FAILED(store);
    // Declared after the store and so destroyed before it, while the server's threads may still be
    // using it.
    Server server(**store);
    // listenOnSocketFile deletes whatever is at its path. With the port already held, that cannot
    // be the file of a running server on the same port.
    RETURN_IF_FAILED(server.listenOnPort(options->port));
    if (!options->socketFolder.isEmpty())
        RETURN_IF_FAILED(
            server.listenOnSocketFile(options->socketFolder + QString("/mongodb-%1.sock").arg(options->port)));
    if (!options->isQuiet)
        logLine("Serving %@ on port %@", options->folder, QString::number(options->port));
    server.run(termination);
    return {};
}

} // namespace

int main(int argc, char** argv)
{
    const Result<> outcome = serve(QStringList(argv, argv + argc));
    if (!outcome)
        logLine("CorvixDocumentServer: %@", outcome.error().description);
    return outcome ? EXIT_SUCCESS : EXIT_FAILURE;
}
