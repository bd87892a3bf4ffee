#pragma once

#include "CorvixWAS/frontend/Request.h"
#include "CorvixWAS/frontend/Response.h"

namespace server {

/// "libraries": lists and creates libraries, and hands a request for one of them on once its user may reach it.
Response responseForLibraries(const Request& request);

} // namespace server
