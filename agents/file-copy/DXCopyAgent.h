#pragma once

#include "agents/frame/Agent.h"
#include "platform/Dispatch.h"

namespace agents {

/// Copies files and folders into libraries for imports, one at a time and never over an existing item.
class DXCopyAgent : public Agent {
public:
    DXCopyAgent() : Agent("CopyAgent XPC") {}
    void willTerminate() override;

private:
    void exportOperations(ipc::Exports& exports) override;

    /// Stops the copies asked for so far, and no later one.
    void cancel();

    /// Fails only when the copy could not be begun. How it went is reported to the client separately.
    Result<> startCopyAtPath(const QString& from, const QString& to, const QByteArray& bookmarkData,
                             const CancelToken& cancel);

    Guarded<CancelToken> m_cancel;
    dispatch::Queue m_copies;
};

} // namespace agents
