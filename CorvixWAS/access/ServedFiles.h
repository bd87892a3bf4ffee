#pragma once

#include "CorvixWAS/access/LibraryPackage.h"

/// Which files the media servers hand out. They ask for no login, so a link must never carry them off to a file that
/// nobody meant to share.
namespace server::authority {

/// Whether the file at `path`, an item of the package or the target of one of its links, may be sent. Links are
/// resolved: the file must lie in the package, in a folder that the owner granted or one of the library's live
/// folders, unless the path that the package's link names is that very file, as in a reference that the owner made.
bool maySendFile(const LibraryPackage& package, const QString& path);

} // namespace server::authority
