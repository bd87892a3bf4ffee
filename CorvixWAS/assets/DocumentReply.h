#pragma once

#include "platform/mongo/Client.h"
#include "service-links/request/ResponseEnvelope.h"

namespace server {

/// The answer to a request for one asset or annotation.
ResponseEnvelope documentReply(const Result<mongo::Collection>& collection, const QString& id);

} // namespace server
