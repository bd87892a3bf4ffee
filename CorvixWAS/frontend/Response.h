#pragma once

#include "platform/http/Server.h"

namespace server {

using Response = http::ServerResponse;

/// An envelope with the protocol version added: what every resource answers, success or failure.
Response dataResponse(QVariantMap envelope);

/// The envelope of an error, with `tag` echoed when there is one.
Response errorResponse(const Error& error, const QVariant& tag = {});

/// An envelope as it is, without the version. For the front end's own answers.
Response plainResponse(const QVariantMap& envelope);

/// There is no such resource: 404 with an empty body.
Response noResponse();

} // namespace server
