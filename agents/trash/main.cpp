/*
 * Runs the garbage service as an agent under its service name.
 */
#include "agents/trash/DXGarbageService.h"
#include "service-links/agent-links/GarbageProtocol.h"

int main(int argc, char** argv)
{
    agents::runAgent<agents::DXGarbageService>(argc, argv, kGarbageServiceName);
}
