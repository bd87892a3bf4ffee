#pragma once

#include "platform/Guarded.h"
#include "platform/link/Connection.h"

namespace server {

/// The link to the catalog service's one client, the application; null while there is none.
inline Guarded<ipc::ConnectionPtr> clientLink;

} // namespace server
