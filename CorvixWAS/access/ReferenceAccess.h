#pragma once

#include "CorvixWAS/access/DXUser.h"
#include "platform/Result.h"

namespace server::authority {

/// Whether the user may have the server touch a file outside the packages (else 35). The local account may reach any;
/// everyone else only those in a folder that the owner has granted. The file need not exist.
Result<> checkReference(const DXUser& user, const QString& path);

} // namespace server::authority
