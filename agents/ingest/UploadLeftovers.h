#pragma once

#include <QString>

/// What an upload service that died leaves in a package: each file is received under a hidden name that says which
/// process receives it, so that a service that starts again can tell a dead one's from those still in hand, of its own,
/// of another service, or of any other writer in the package.
namespace server::UploadLeftovers {

/// The hidden name in the same folder under which this process receives what becomes `path`.
QString stagingPathFor(const QString& path);

/// Removes, below the media folders of every local library, the files that uploads of processes now gone left
/// behind, and gives how many went. It waits for the disks.
int sweep();

} // namespace server::UploadLeftovers
