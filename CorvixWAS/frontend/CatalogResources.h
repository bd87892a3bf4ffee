#pragma once

#include "CorvixWAS/frontend/Request.h"
#include "CorvixWAS/frontend/Response.h"

namespace ipc {
class Exports;
}

/// Where the front end hands over to the code that works on asset and annotation documents.
namespace server {

/// Answers the requests below one resource name, on the request's own thread.
using Resource = std::function<Response(const Request&)>;

/// The handler of "assets", "annotations" or "duplicate" below a library, or of "components"; else an empty one.
Resource catalogResource(const QString& name);

/// Adds the operations that the duplicate agent calls back.
void exportDuplicateCallbacks(ipc::Exports& exports);

} // namespace server
