#pragma once

#include "app/Utils/FileItems.h"

#include <functional>
#include <variant>

/// A root of a scanned tree.
using ScannedItem = std::variant<FileItemPtr, DirectoryItemPtr>;

/// Looks at what the user wants to import. All of it reads the disk, on the caller's thread.
namespace DXFileManager {

/// Told each item's path as it is found, a folder's before its contents. False ends the scan.
using AnalyzingHandler = std::function<bool(const QString& path)>;

/// One root for each path that can be read; after a stop, those made so far. Hidden items inside folders are left out,
/// links to folders are not followed, and a RED clip's folder yields only its master and its sidecars.
QList<ScannedItem> fileDirectoryItemsWithURLs(const QStringList& paths, const AnalyzingHandler& handler = {});

/// Whether the item is a folder that stands for one document, such as an editor's library.
bool isPackage(const QString& path);

/// Whether the item exists and file managers hide it.
bool isInvisible(const QString& path);

/// Whether one of the paths is the root of a volume, which can't be imported whole.
bool containsVolumePathInURLs(const QStringList& paths);

/// The name of the volume that holds the path; empty when there is none.
QString volumeNameFromPath(const QString& path);

/// The part of a RED file's name before its span number: "A001_C002" for "A001_C002_003.R3D". Empty without one.
QString reelNameOfREDFile(const QString& path);

/// For an FCPXML document of our own making, what it holds: "event", "project", "asset-clip", "clip", "mc-clip",
/// "ref-clip", "sync-clip" or "library". Empty for any other file.
QString typeFromFCPXMLPath(const QString& path);

} // namespace DXFileManager
