#pragma once

#include <functional>

/// Earlier versions ran a library's database inside its package; the catalog server runs it from the shared database
/// folder. Both functions read the disk, on the caller's thread, and belong before the server's start.
namespace migration {

/// Whether some local library has its database only inside its package.
bool isNeeded();

/// Copies each such database to the shared folder. A failure is logged, and tried again at the next start.
/// `progress` is told the fraction done after each library.
void run(const std::function<void(double)>& progress);

} // namespace migration
