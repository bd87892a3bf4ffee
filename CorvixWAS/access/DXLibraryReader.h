#pragma once

#include "CorvixWAS/access/LibraryEntry.h"

#include <optional>

/// The registry of local libraries as the upload and download services see it: read afresh at every call.
namespace server::DXLibraryReader {

/// The last entry of that name; nothing when there is none or it has no package folder.
std::optional<LibraryEntry> libraryForDBName(const QString& dbName);

/// Every entry that has a package folder.
QList<LibraryEntry> libraries();

} // namespace server::DXLibraryReader
