#pragma once

#include <QString>

/// A new library needs more free bytes than this.
inline constexpr qint64 kLibraryFreeSpaceNeeded = 200 * 1024 * 1024;

/// The package of a library of that name in that folder.
QString libraryPackagePath(const QString& folder, const QString& name);

/// Why no library of that name can be made in the folder, in words for the user; empty when one can. Reads the disk.
QString problemWithNewLibrary(const QString& folder, const QString& name);

/// Makes the folder the first of the five recent locations.
void rememberLibraryLocation(const QString& folder);
