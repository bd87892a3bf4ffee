#pragma once

#include "CorvixWAS/frontend/Request.h"
#include "CorvixWAS/frontend/Response.h"

/// A library's "annotations": the markers, keyword ranges and favorites of its assets.
namespace server::DXAnnotationManager {

Response responseWithConnection(const Request& request);

} // namespace server::DXAnnotationManager
