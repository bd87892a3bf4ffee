/*
 * Runs the watch folder service as an agent under its service name.
 */
#include "agents/watch-folder/DXWatcherService.h"
#include "service-links/agent-links/WatcherProtocol.h"

int main(int argc, char** argv)
{
    agents::runAgent<agents::DXWatcherService>(argc, argv, kWatcherServiceName);
}
