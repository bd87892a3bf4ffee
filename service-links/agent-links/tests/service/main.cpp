// Stands in for whichever service it is named after, and writes each message that it gets to a journal.

#include "platform/Files.h"
#include "platform/Folders.h"
#include "platform/Format.h"
#include "platform/Paths.h"
#include "platform/link/Service.h"
#include "service-links/agent-links/FileCopyProtocol.h"
#include "service-links/agent-links/WorkflowProtocols.h"
#include "service-links/catalog-link/CatalogProtocol.h"
#include "service-links/request/ErrorCodes.h"

#include <QFile>

namespace {

// Opens and closes the file for each line, so a line already recorded outlives a kill, and a
// restarted process adds to what the earlier one wrote.
void record(const QString& line)
{
    QFile journal(paths::join(folders::container(), "journal"));
    if (journal.open(QIODevice::Append))
        journal.write(line.toUtf8() + '\n');
}

class RecordingService : public ipc::Service::Delegate {
public:
    ipc::Endpoint shouldAcceptNewConnection(const ipc::ConnectionPtr& client) override
    {
        ipc::Endpoint endpoint;
        ipc::Exports& exports = endpoint.exports;
        // The metadata worker is started with this same message, so one handler serves both it and
        // the engine.
        exports.on(DXWorkflowEngine::startWorkFlowWithPort,
                   [](int port, const QString& password) { record(formatText("start %d %@", port, password)); });
        exports.on(DXCopyEngine::startAllBookmarks, [] { record("bookmarks"); });
        // The completion is never called, so the copy stays pending until the process dies. The
        // weak pointer keeps the handler from holding the connection whose exports it belongs to.
        exports.onDeferred(
            DXCopyEngine::copyFileAtPath,
            [weak = std::weak_ptr(client)](const QString&, const QString& to, const QByteArray&, const Completion<>&) {
                record("copy");
                if (const ipc::ConnectionPtr client = weak.lock())
                    client->send(DXCopyManager::updateProgress, to, 50.0, 1234);
            });
        // False says that no HTTP server runs, which is what makes the link launch one again.
        exports.on(DXCorvixService::pingWithReply, [] { return false; });
        exports.on(DXCorvixService::loadLibraryWithCompletion, [] { record("load"); });
        exports.on(DXCorvixService::launchWebServerWithPort, [](int port) -> Result<> {
            // Looked up at each launch, so a test can turn refusal on between two processes.
            const bool isRefused = files::exists(paths::join(folders::container(), "refuse"));
            record(formatText(isRefused ? "refuse %d" : "launch %d", port));
            return isRefused ? corvixError(ErrorCodeSocket) : Result<>();
        });
        return endpoint;
    }
};

} // namespace

int main(int argc, char** argv)
{
    RecordingService service;
    // Run as "FileCopyWorker", it serves "com.ondrix.FileCopyWorker".
    ipc::Service::run(argc, argv, "com.ondrix." + paths::fileName(argv[0]),
                      [&]() -> ipc::Service::Delegate& { return service; });
}
