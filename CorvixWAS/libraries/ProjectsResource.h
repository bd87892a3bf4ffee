#pragma once

#include "CorvixWAS/frontend/Request.h"
#include "CorvixWAS/frontend/Response.h"

namespace server {

/// POST "projects/create", "projects/update" and "projects/move": one change of the library's project file.
Response responseForProject(const Request& request);

} // namespace server
