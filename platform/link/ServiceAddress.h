#pragma once

#include "platform/FileDescriptor.h"

namespace ipc {

/// Where a service is reached: a socket in the owner-only runtime folder.
///
/// The first client makes the listening socket itself and hands it to the program it starts, so it never has to wait
/// for the service to come up, and two clients can't start two.
class ServiceAddress {
public:
    explicit ServiceAddress(const QString& serviceName);

    /// A socket to the service, which is started unless it is listening.
    Result<FileDescriptor> connect() const;

    /// In the service: the socket that it was started with.
    static Result<FileDescriptor> inheritedListener();

    /// In the service: waits until the instance before it has ended, and keeps the next one waiting.
    Result<FileDescriptor> claimInstance() const;

    /// The process at the other end, when that belongs to this user.
    static std::optional<int> trustedPeer(const FileDescriptor& socket);

private:
    Result<FileDescriptor> tryConnecting() const;
    Result<FileDescriptor> listen() const;
    Result<> launch(const FileDescriptor& listener) const;

    QString m_program;
    QString m_basePath;
};

} // namespace ipc
