#pragma once

#include "service-links/agent-links/AgentInterface.h"
#include "service-links/agent-links/WorkflowProtocols.h"

/// What the links to the engine and to its workers have in common.
class JobControlInterface : public AgentInterface {
public:
    void cancelWorkflowWithAssetID(const QString& assetID) { send(DXJobControl::cancelWorkflowWithAssetID, assetID); }
    void cancelWorkflowWithDBName(const QString& dbName) { send(DXJobControl::cancelWorkflowWithDBName, dbName); }
    void cancelWorkflowWithJobID(const QString& jobID) { send(DXJobControl::cancelWorkflowWithJobID, jobID); }
    void startAllBookmarks() { send(DXJobControl::startAllBookmarks); }

protected:
    using AgentInterface::AgentInterface;
};
