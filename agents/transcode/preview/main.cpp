#include "agents/transcode/TranscodingService.h"
#include "service-links/agent-links/WorkflowProtocols.h"

int main(int argc, char** argv)
{
    agents::runAgent<transcode::PreviewTranscodingService>(argc, argv, kTranscodeServiceName);
}
