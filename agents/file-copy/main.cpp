#include "agents/file-copy/DXCopyAgent.h"
#include "service-links/agent-links/FileCopyProtocol.h"

int main(int argc, char** argv)
{
    agents::runAgent<agents::DXCopyAgent>(argc, argv, kFileCopyServiceName);
}
