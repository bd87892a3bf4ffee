/*
 * Runs the job engine as its own process, answering under `kJobEngineServiceName`.
 */
#include "agents/engine/DXWorkflowEngineAgent.h"
#include "service-links/agent-links/WorkflowProtocols.h"

int main(int argc, char** argv)
{
    agents::runAgent<agents::DXWorkflowEngineAgent>(argc, argv, kJobEngineServiceName);
}
