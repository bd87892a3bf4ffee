#pragma once

#include "platform/http/Server.h"

namespace server {

/// The download server: streams, with ranges and without a login, what these addresses name.
///
///     /corvix/libraries/<db>/assets/copy/<package-relative path>   a file below the package's "Media"
///     /corvix/libraries/<db>/assets/reference/<absolute path>      the target of one of the library's master links
///
/// A link that leads out of the package is followed only as far as `authority::maySendFile` allows, which asks
/// `isReferenced` (with the library's database name) whether a record's reference names the file.
using LibraryReferenceNames = std::function<bool(const QString& dbName, const QStringList& paths)>;
http::Server::Options downloadHandlers(LibraryReferenceNames isReferenced);

} // namespace server
