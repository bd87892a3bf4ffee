#pragma once

#include "service-links/agent-links/JobControlInterface.h"

/// The engine's link to one worker. Each is made with the engine's endpoint: its exports answer `DXWorkflowService`,
/// and its `onInterruption` runs before the worker is started anew, which is the moment to queue the dead one's job
/// again.
class WorkerInterface : public JobControlInterface {
public:
    void stopWorkflow() { send(DXWorker::stopWorkflow); }
    void jobsAvailable() { send(DXWorker::jobsAvailable); }

protected:
    using JobControlInterface::JobControlInterface;
};

/// The worker that copies files to folders.
class DXCopyManagerInterface : public WorkerInterface {
public:
    explicit DXCopyManagerInterface(ipc::Endpoint engine);
    void startWorkflow() { sendStart(DXCopyServer::startWorkflow); }
};

/// The worker that sends files to transfer servers.
class DXUploadInterface : public WorkerInterface {
public:
    explicit DXUploadInterface(ipc::Endpoint engine);
    void startWorkflow() { sendStart(DXUploadServer::startWorkflow); }
};

/// The worker that sets colour labels and tags.
class DXCorvixMetaInterface : public WorkerInterface {
public:
    explicit DXCorvixMetaInterface(ipc::Endpoint engine);
    void startWorkFlowWithPort(int port, const QString& localPassword)
    {
        sendStart(DXCorvixMetaService::startWorkFlowWithPort, port, localPassword);
    }
};

/// The worker that transcodes masters.
class DXHiResTranscodingInterface : public WorkerInterface {
public:
    explicit DXHiResTranscodingInterface(ipc::Endpoint engine);
    void startWorkflowWithFFmpegPath(const QString& ffmpegPath)
    {
        sendStart(DXHiResTranscodingServer::startWorkflowWithFFmpegPath, ffmpegPath);
    }
};

/// The worker that makes previews.
class DXTranscodingInterface : public WorkerInterface {
public:
    explicit DXTranscodingInterface(ipc::Endpoint engine);
    void startWorkflowWithFFmpegPath(const QString& ffmpegPath)
    {
        sendStart(DXTranscodingServer::startWorkflowWithFFmpegPath, ffmpegPath);
    }
};
