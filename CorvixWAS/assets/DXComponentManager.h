#pragma once

#include "CorvixWAS/frontend/Request.h"
#include "CorvixWAS/frontend/Response.h"

/// "components": hands preview and transcode jobs to a transcoder outside the system, and takes its reports.
namespace server::DXComponentManager {

Response responseWithConnection(const Request& request);

} // namespace server::DXComponentManager
