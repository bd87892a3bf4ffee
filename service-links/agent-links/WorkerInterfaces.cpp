/*
 * Builds the engine's links to its five workers. Each constructor hands the shared base a service
 * name, a set of three texts and the engine's endpoint; the links differ here in nothing else, and
 * the start calls stand in the class definitions. The service name decides which worker a link
 * reaches.
 */
#include "service-links/agent-links/WorkerInterfaces.h"

// The three texts go by position: interrupted, invalidated, setup error. As all are plain strings,
// two swapped ones would still compile and describe the wrong event.
DXCopyManagerInterface::DXCopyManagerInterface(ipc::Endpoint engine)
    : WorkerInterface(kCopyCoordinatorServiceName,
                      {"DXCopyManagerInterface connection was interrupted.",
                       "DXCopyManagerInterface connection was invalidated.", "DXCopyManagerInterface setup error:%@"},
                      std::move(engine))
{}

// The endpoint is taken by value and moved on to the base, which spares a second copy of its
// handlers.
DXUploadInterface::DXUploadInterface(ipc::Endpoint engine)
    : WorkerInterface(kUploadWorkerServiceName,
                      {"DXUploadInterface connection was interrupted.", "DXUploadInterface connection was invalidated.",
                       "DXUploadInterface setup error:%@"},
                      std::move(engine))
{}

DXCorvixMetaInterface::DXCorvixMetaInterface(ipc::Endpoint engine)
    : WorkerInterface(kMetadataWorkerServiceName,
                      {"DXCorvixMetaInterface was interrupted.", "DXCorvixMetaInterface was invalidated.",
                       "DXCorvixMetaInterface setup error:%@"},
                      std::move(engine))
{}

DXHiResTranscodingInterface::DXHiResTranscodingInterface(ipc::Endpoint engine)
    : WorkerInterface(kMasterTranscodeServiceName,
                      {"MasterTranscodeWorker XPC connection was interrupted.",
                       "MasterTranscodeWorker connection was invalidated.",
                       "DXXPCHiResTranscodingInterface setup error:%@"},
                      std::move(engine))
{}

DXTranscodingInterface::DXTranscodingInterface(ipc::Endpoint engine)
    : WorkerInterface(kTranscodeServiceName,
                      {"TranscodeWorker XPC connection was interrupted.", "TranscodeWorker connection was invalidated.",
                       "DXXPCTranscodingInterface setup error:%@"},
                      std::move(engine))
{}
