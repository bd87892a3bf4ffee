#pragma once

#include "CorvixWAS/frontend/Request.h"
#include "CorvixWAS/frontend/Response.h"

/// A library's "duplicate": makes the documents and jobs of duplicates, tells how far they are, and gives them up.
namespace server::DXDuplicateAssetManager {

Response responseWithConnection(const Request& request);

} // namespace server::DXDuplicateAssetManager
