#pragma once

#include "platform/Result.h"

/// Passwords and tokens, shared by all the system's programs. They go to the desktop's Secret Service, or where there
/// is none (and always under `TROVANE_HOME`) to an encrypted file that only the user can read.
/// A locked keyring blocks: never call these on the window thread.
namespace credentials {

/// Nothing when no secret is stored under that service and account.
Result<std::optional<QString>> find(const QString& service, const QString& account);

Result<> store(const QString& service, const QString& account, const QString& secret);

/// Removing a secret that is not there is fine.
Result<> remove(const QString& service, const QString& account);

} // namespace credentials
