#pragma once

#include "CorvixWAS/frontend/Request.h"
#include "CorvixWAS/frontend/Response.h"

/// A library's "assets".
namespace server::DXAssetManager {

Response responseWithConnection(const Request& request);

} // namespace server::DXAssetManager
