#pragma once

#include "agents/duplicate/DuplicateLoop.h"
#include "agents/frame/Agent.h"

namespace agents {

/// The duplicate agent as the catalog server sees it.
class DXCorvixDuplicateServiceManager final : public Agent {
public:
    DXCorvixDuplicateServiceManager() : Agent("=========== DXCorvixDuplicateServiceManager XPC") {}

    void willTerminate() override { m_loop.finish(); }

private:
    void exportOperations(ipc::Exports& exports) override;

    DuplicateLoop m_loop;
};

} // namespace agents
