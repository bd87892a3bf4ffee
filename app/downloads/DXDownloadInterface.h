#pragma once

#include "platform/Dispatch.h"
#include "service-links/agent-links/AgentInterface.h"

/// The link to the download agent, which takes its work from `DXDownloadManager`. When the agent dies, a new one
/// continues the download that was running. Main thread.
class DXDownloadInterface : public QObject, private AgentInterface {
public:
    explicit DXDownloadInterface(QObject* parent = nullptr);

    void start();
    void stop();

    using AgentInterface::connection;
};
