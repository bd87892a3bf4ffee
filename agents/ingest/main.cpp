#include "CorvixWAS/access/FileServerService.h"
#include "agents/ingest/UploadLeftovers.h"
#include "agents/ingest/UploadServer.h"
#include "platform/Dispatch.h"
#include "platform/Log.h"
#include "service-links/agent-links/FileServerProtocols.h"

int main(int argc, char** argv)
{
    ipc::Service::run(argc, argv, DXCorvixUploadService.serviceName, []() -> ipc::Service::Delegate& {
        // A service that died took no upload to its end: what those left is found by the name, off the link's thread.
        dispatch::background([] {
            if (const int swept = server::UploadLeftovers::sweep(); swept > 0)
                logLine("Removed %d files that ended uploads left.", swept);
        });
        static server::FileServerService service(DXCorvixUploadService, "upload", server::uploadHandlers);
        return service;
    });
}
