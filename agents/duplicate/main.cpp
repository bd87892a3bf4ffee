/*
 * Runs the duplicate service as its own process, answering under `kDuplicateServiceName`.
 */
#include "agents/duplicate/DXCorvixDuplicateServiceManager.h"
#include "service-links/agent-links/DuplicateProtocol.h"

int main(int argc, char** argv)
{
    agents::runAgent<agents::DXCorvixDuplicateServiceManager>(argc, argv, kDuplicateServiceName);
}
