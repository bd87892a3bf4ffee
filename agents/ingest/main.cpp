#include "CorvixWAS/access/FileServerService.h"
#include "agents/ingest/UploadServer.h"
#include "service-links/agent-links/FileServerProtocols.h"

int main(int argc, char** argv)
{
    ipc::Service::run(argc, argv, DXCorvixUploadService.serviceName, []() -> ipc::Service::Delegate& {
        static server::FileServerService service(DXCorvixUploadService, "upload", server::uploadHandlers);
        return service;
    });
}
