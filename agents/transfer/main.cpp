/*
 * Starts the agent process that runs DXUploadManager under its service name.
 */
#include "agents/transfer/DXUploadManager.h"
#include "service-links/agent-links/WorkflowProtocols.h"

int main(int argc, char** argv)
{
    agents::runAgent<agents::DXUploadManager>(argc, argv, kUploadWorkerServiceName);
}
