#include "CorvixWAS/access/FileServerService.h"
#include "agents/download-server/DownloadServer.h"
#include "service-links/agent-links/FileServerProtocols.h"

int main(int argc, char** argv)
{
    ipc::Service::run(argc, argv, DXCorvixDownloadService.serviceName, []() -> ipc::Service::Delegate& {
        static server::FileServerService service(DXCorvixDownloadService, "download",
                                                 [](const QString&) { return server::downloadHandlers(); });
        return service;
    });
}
