#pragma once

#include "catalog-client/core/Models.h"
#include "platform/Result.h"

namespace client {

inline constexpr int kDefaultServerPort = 38317;

/// What the core needs of the catalog server that this program runs. `CorvixKit` provides it.
class LocalCatalog {
public:
    virtual ~LocalCatalog() = default;

    /// A registry file or the user file was written, and the server should read it again. Both wait for
    /// that, so that a right which was taken away is gone when the change completes.
    virtual void librariesDidChange() = 0;
    virtual void usersDidChange() = 0;

    /// Waits until the library's database runs.
    virtual Result<> launchDatabase(const DXLibrary& library) = 0;
};

/// How one program uses the client. The default is the desktop application's.
struct ClientProfile {
    /// Set for a guest such as the editor extension: its own folder. A guest reads the application's list of local
    /// libraries, keeps its network libraries in this folder, ignores lock files and writes nothing of the application.
    QString guestFolder;
    /// The HTTP port of this computer's catalog server.
    int localPort = kDefaultServerPort;
    /// Null in a program that reaches the server over HTTP alone.
    LocalCatalog* localCatalog = nullptr;

    bool isGuest() const { return !guestFolder.isEmpty(); }

    static ClientProfile current();
    /// A guest installs its profile before it first uses `DXLibraryManager`.
    static void install(ClientProfile profile);
};

} // namespace client
