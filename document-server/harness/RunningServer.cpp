/*
 * Runs the document server as a child process: start pings its port until a ping is answered, and
 * stop asks it to shut down through the same client. A server that never answers gives the error
 * of the last ping.
 */
#include "document-server/harness/RunningServer.h"

#include "platform/Folders.h"

using namespace std::chrono_literals;

namespace docserver {

constexpr auto kPatience = 60s;

Command RunningServer::command(const QString& folder, int port)
{
    return {folders::program("CorvixDocumentServer"),
            {"--dbpath", folder, "--directoryperdb", "--quiet", "--port", QString::number(port)}};
}

Result<RunningServer> RunningServer::start(const QString& folder, int port, const QStringList& furtherArguments)
{
    Command launch = command(folder, port);
    launch.arguments += furtherArguments;
    auto process = Process::start(launch);
    RETURN_IF_FAILED(process);

    RunningServer server{std::move(*process), mongo::Client(port)};
    for (const QDeadlineTimer deadline(kPatience);;) {
        const Result<> answer = server.client.ping();
        if (answer)
            return server;
        // The wait paces the pings and also notices a process that has ended, so one that exits at
        // once does not cost the full 60 seconds.
        if (server.process->wait(2ms) || deadline.hasExpired())
            return answer.error();
    }
}

bool RunningServer::stop()
{
    client.shutdown();
    return process->wait(kPatience) == 0;
}

} // namespace docserver
