#pragma once

#include "service-links/agent-links/AgentInterface.h"
#include "service-links/agent-links/FileCopyProtocol.h"

/// A client's link to the file copy agent. A copy that the agent's death interrupts fails and is not repeated.
class DXCopyInterface : public AgentInterface {
public:
    /// Each names the copy by its destination.
    using ProgressHandler = std::function<void(const QString& to, double percent, qint64 bytesCopied)>;
    using ReportHandler = std::function<void(const QString& to, const Result<>& outcome)>;

    DXCopyInterface();

    /// Both run on the link's own queue, and may be empty.
    void setProgressHandler(ProgressHandler handler);
    void setReportHandler(ReportHandler handler);

    void copyFileAtPath(const QString& from, const QString& to, const QByteArray& bookmarkData,
                        Completion<> completion);
    void cancel() { send(DXCopyEngine::cancel); }
    void startAllBookmarks() { send(DXCopyEngine::startAllBookmarks); }

private:
    struct Handlers;
    explicit DXCopyInterface(std::shared_ptr<Handlers> handlers);
    static ipc::Endpoint endpointFor(const std::shared_ptr<Handlers>& handlers);

    std::shared_ptr<Handlers> m_handlers; ///< Shared with the connection, which outlives this class's members.
};
