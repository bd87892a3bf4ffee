#pragma once

#include "platform/http/Server.h"

namespace server {

/// The download server: streams, with ranges and without a login, what these addresses name.
///
///     /corvix/libraries/<db>/assets/copy/<package-relative path>   a file below the package's "Media"
///     /corvix/libraries/<db>/assets/reference/<absolute path>      the target of one of the library's master links
http::Server::Options downloadHandlers();

} // namespace server
