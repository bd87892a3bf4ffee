#pragma once

#include "CorvixWAS/assets/BatchReply.h"
#include "CorvixWAS/frontend/Request.h"
#include "platform/mongo/Client.h"

namespace server {

/// Answers each item of a request.
using BatchOperation = void (*)(const Request& request, const mongo::Collection& collection, BatchReply& reply);

/// The frame of every request with "items". It is refused as a whole without the right, without items (3) or without
/// the database (2), in that order.
ResponseEnvelope runBatch(const Request& request, const Result<>& right, const Result<mongo::Collection>& collection,
                          BatchReply::Style style, BatchOperation operation);

/// Whether the requestor may add to the request's library (else 32), or change what is in it (else 33).
Result<> mayUpload(const Request& request);
Result<> mayEdit(const Request& request);

} // namespace server
