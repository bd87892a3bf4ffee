#pragma once

#include "platform/http/Server.h"

namespace server {

/// The upload server: takes multipart forms posted to
/// "/corvix/libraries/<db>/assets/<upload|thumbnail|preview|catalog>/<four folders>" into the library's package.
http::Server::Options uploadHandlers(const QString& localDigest);

} // namespace server
