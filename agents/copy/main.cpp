/*
 * Runs DXCopyManager as an agent process under the copy coordinator's service name.
 */
#include "agents/copy/DXCopyManager.h"
#include "service-links/agent-links/WorkflowProtocols.h"

int main(int argc, char** argv)
{
    agents::runAgent<agents::DXCopyManager>(argc, argv, kCopyCoordinatorServiceName);
}
