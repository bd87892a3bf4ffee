#pragma once

#include "CorvixWAS/access/PublishedServer.h"
#include "platform/link/Service.h"

#include <mutex>

struct FileServerProtocol;

namespace server {

/// The service object of the upload or the download program: an HTTP server that the catalog server starts and stops.
class FileServerService final : public ipc::Service::Delegate {
public:
    /// Gives the server's handlers, which know the local account by this password digest.
    using Handlers = std::function<http::Server::Options(const QString& localDigest)>;

    /// `name` is the server's in log lines: "upload" or "download".
    FileServerService(const FileServerProtocol& protocol, QString name, Handlers handlers);

    ipc::Endpoint shouldAcceptNewConnection(const ipc::ConnectionPtr& connection) override;
    void willTerminate() override;

    /// Asks the catalog server that launched this one whether a record of a library is a reference whose source is
    /// spelled as one of these paths. No when there is none to ask, or it gives no answer in time. Any thread.
    bool isReferencedFile(const QString& dbName, const QStringList& paths) const;

private:
    bool launch(int port, const QString& localDigest);

    const FileServerProtocol& m_protocol;
    const QString m_name;
    const Handlers m_handlers;
    PublishedServer m_server;
    mutable std::mutex m_connectionLock;
    ipc::ConnectionPtr m_connection;
};

} // namespace server
