/*
 * Runs the metadata agent as a process under its service name.
 */
#include "agents/metadata/DXMetaDataAgent.h"
#include "service-links/agent-links/WorkflowProtocols.h"

int main(int argc, char** argv)
{
    agents::runAgent<agents::DXMetaDataAgent>(argc, argv, kMetadataWorkerServiceName);
}
