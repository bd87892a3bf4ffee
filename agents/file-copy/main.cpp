#include "agents/file-copy/DXCopyAgent.h"
#include "service-links/agent-links/FileCopyProtocol.h"

#include <csignal>

int main(int argc, char** argv)
{
    // A copy that outgrows a limit on the size of files fails as one that fills the disk does, and the copies that
    // wait behind it go on: the signal would end the agent with all of them.
    std::signal(SIGXFSZ, SIG_IGN);
    agents::runAgent<agents::DXCopyAgent>(argc, argv, kFileCopyServiceName);
}
