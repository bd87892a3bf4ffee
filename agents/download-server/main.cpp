#include "CorvixWAS/access/FileServerService.h"
#include "agents/download-server/DownloadServer.h"
#include "service-links/agent-links/FileServerProtocols.h"

int main(int argc, char** argv)
{
    ipc::Service::run(argc, argv, DXCorvixDownloadService.serviceName, []() -> ipc::Service::Delegate& {
        // Whether a link leads to a reference's file is the catalog server's to say, which holds the records.
        static server::FileServerService service(DXCorvixDownloadService, "download", [](const QString&) {
            return server::downloadHandlers([](const QString& dbName, const QStringList& paths) {
                return service.isReferencedFile(dbName, paths);
            });
        });
        return service;
    });
}
