/*
 * Runs DownloadAgent as a process under the download service's name.
 */
#include "agents/download/DownloadAgent.h"
#include "service-links/agent-links/DownloadProtocol.h"

int main(int argc, char** argv)
{
    agents::runAgent<agents::DownloadAgent>(argc, argv, kDownloadServiceName);
}
