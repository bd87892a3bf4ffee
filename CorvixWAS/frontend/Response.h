#pragma once

#include "platform/http/Server.h"
#include "service-links/request/ResponseEnvelope.h"

namespace server {

using Response = http::ServerResponse;

/// The envelope with the code of success added.
Response successResponse(ResponseEnvelope envelope = {});

/// The envelope of an error, with `tag` echoed when there is one.
Response errorResponse(const Error& error, const QVariant& tag = {});
Response errorResponse(CorvixErrorCode code, const QVariant& tag = {});

/// There is no such resource: 404 with an empty body.
Response noResponse();

} // namespace server
