#pragma once

#include "CorvixWAS/access/LibraryPackage.h"

#include <QStringList>

#include <functional>

/// Which files the media servers hand out. They ask for no login, so a link must never carry them off to a file that
/// nobody meant to share.
namespace server::authority {

/// Whether a record of the library has a reference whose source is the file at one of these paths, which spell it
/// as a link may. May ask the database.
using ReferenceNames = std::function<bool(const QStringList& paths)>;

/// Whether the file at `path`, an item of the package or a link of it, may be sent. Links are resolved: the file must
/// lie in the package, in a folder that the owner granted or in one of the library's live folders, unless a record's
/// reference names the very file that the package's links lead to, as the link that a reference's completion makes.
/// A link that nobody recorded carries nothing out of the package, whoever put it there.
bool maySendFile(const LibraryPackage& package, const QString& path, const ReferenceNames& isReferenced);

} // namespace server::authority
