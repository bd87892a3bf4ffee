#pragma once

#include "CorvixWAS/frontend/Response.h"

namespace server {

/// Takes a request of the REST interface through the library, login and session checks to its resource.
/// It runs on the request's own thread.
Response replyToHTTPRequest(const http::ServerRequest& received);

} // namespace server
