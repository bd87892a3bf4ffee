#pragma once

#include "agents/watch-folder/DXWatchManager.h"
#include "platform/Dispatch.h"
#include "platform/link/Connection.h"

namespace agents {

/// Takes one complete item out of its watch folder: moves the media to where it will live and has the application
/// import it, or sets the item aside in a folder "failed" with a log that says why.
class WatchItemImport {
public:
    WatchItemImport(DXWatchItem item, DXWatchManager& detector, ipc::Connection& application, CancelToken cancel);

    /// Blocks until it is done. When the library can't be reached the item stays, for a later pass.
    void processWatchItem();

    /// Asks the application again for each import that a process before this one moved a file for and never heard
    /// the answer to. Until it answers, the file stays where it was moved.
    static void resumeUnfinishedImports(DXWatchManager& detector, ipc::Connection& application,
                                        const CancelToken& cancel);

private:
    /// What is to be imported, and where to.
    struct Request {
        QString mediaPath;
        QString library;
        QString project;
        QString group;
        QVariantMap metadata;
    };

    bool isReference() const { return m_item.folder.importType == DXWatchFolder::ImportType::Reference; }

    /// Each step answers nothing when the item has been dealt with: set aside, or left for later.
    std::optional<Request> processFile();
    std::optional<Request> processPlist();
    bool passesProtectionCheck(const QString& mediaPath);
    std::optional<QString> destinationFolder(const Request& request);
    std::optional<QString> moveMedia(const Request& request, const QString& folder);
    /// Imports the moved media; the sidecar goes once the import has succeeded.
    void finishImport(const Request& request, const QString& movedPath);
    bool importMedia(const Request& request, const QString& movedPath);

    std::nullopt_t setAside(const QString& message);
    void processFailedFile(const QString& path, const QString& besideFolder, const QString& message);

    const DXWatchItem m_item;
    DXWatchManager& m_detector;
    ipc::Connection& m_application;
    const CancelToken m_cancel;
};

} // namespace agents
