#pragma once

#include "platform/link/Message.h"

/// How the catalog server controls one of the two HTTP servers that move media. They differ only in their names.
struct FileServerProtocol {
    const char* serviceName;

    /// Whether the server now listens there. It checks the local account's credentials against the digest.
    ipc::Message<bool(int port, QString localPasswordDigest)> launchServerWithPort;
    ipc::Message<void()> stopServer;
    ipc::Message<std::optional<int>()> getServerPort;
    ipc::Message<int()> getServerState; ///< 1 while it listens, else 0.
    ipc::Message<void()> startAllBookmarks;

    /// Sent back to the catalog server, after the answer to a launch or a stop.
    ipc::Message<void()> serverLaunched;
    ipc::Message<void()> serverStopped;

    /// Asked of the catalog server: whether a record of the library of that database name is a reference whose
    /// source is spelled as one of these paths. No when it can't tell.
    ipc::Message<bool(QString dbName, QStringList paths)> isReferencedFile;
};

inline constexpr FileServerProtocol DXCorvixUploadService{
    "com.ondrix.CorvixIngestService",
    {"launchUploadServerWithPort"},
    {"stopUploadServerWithCompletion"},
    {"getUploadServerPortWithCompletion"},
    {"getUploadServerStateWithWithCompletion"},
    {"startAllBookmarks"},
    {"corvixUploadServerLaunched"},
    {"corvixUploadServerStopped"},
    {"isReferencedFileWithPaths"},
};

inline constexpr FileServerProtocol DXCorvixDownloadService{
    "com.ondrix.CorvixDownloadWorker",
    {"launchDownloadServerWithPort"},
    {"stopDownloadServerWithCompletion"},
    {"getDownloadServerPortWithCompletion"},
    {"getDownloadServerStateWithWithCompletion"},
    {"startAllBookmarks"},
    {"corvixDownloadServerLaunched"},
    {"corvixDownloadServerStopped"},
    {"isReferencedFileWithPaths"},
};
