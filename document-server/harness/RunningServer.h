#pragma once

#include "platform/Process.h"
#include "platform/mongo/Client.h"

namespace docserver {

/// A real server process, for tests and benchmarks. It is killed when this goes.
struct RunningServer {
    std::unique_ptr<Process> process;
    mongo::Client client;

    /// Starts one on an existing folder, and waits until it answers.
    static Result<RunningServer> start(const QString& folder, int port, const QStringList& furtherArguments = {});

    /// The command line that `start` uses.
    static Command command(const QString& folder, int port);

    /// Shuts it down in good order. False when it does not end, or ends with a failure.
    bool stop();
};

} // namespace docserver
