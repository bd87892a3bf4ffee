#pragma once

#include "catalog-client/core/Models.h"

#include <QString>

namespace client {
struct LibraryChanges;
}

// How a library reads on screen, and where its files are. Any thread.

/// The icons of a local or network library, and of a project or group, for `look::icon`.
QString libraryIconName(const client::DXLibrary& library);
QString projectIconName(const client::DXProject& node);
/// The description; without one, a line about where the library lives.
QString descriptionString(const client::DXLibrary& library);

/// The folder by which this computer reaches the package: a network library's mount path, which may be empty.
QString localPackagePath(const client::DXLibrary& library);
/// Whether that folder holds this very library. Reads the disk.
bool isMountedLibrary(const client::DXLibrary& library);

enum class SharingFlag { Shared, Editable, Creatable };
/// What switching one flag comes to: adding assets needs editing, and editing needs sharing.
client::LibraryChanges sharingChanges(SharingFlag flag, bool on);

/// Whether two folders are the same, or one holds the other.
bool isOverlapFolder(const QString& first, const QString& second);
/// The first of the library's live folders that overlaps the path; null when none does.
client::LiveFolderPtr overlappedLiveFolder(const client::DXLibrary& library, const QString& path);

/// Where a path lies, seen from a live folder that it overlaps.
enum class Overlap { Parent = -1, Same = 0, Inside = 1 };
Overlap checkOverlapWithLiveFolder(const client::DXLiveFolder& liveFolder, const QString& path);
