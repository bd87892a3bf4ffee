#pragma once

#include <QString>

/// Where the system keeps its state: the XDG folders, or all below `TROVANE_HOME` when that is set.
/// Each folder is made, for its owner only, when first asked for.
namespace folders {

/// Shared by all the programs: registries, databases and the job queue lie below it.
QString container();

/// Data that belongs to one program, named by its identifier.
QString applicationSupport(const QString& identifier);

QString settings();
QString caches();

/// Sockets and locks. Its path is short enough for a socket address.
QString runtime();

/// Scratch files that other programs may be asked to open.
QString temporary();

/// The user's own folders. They may not exist, and lie below `TROVANE_HOME` too when that is set.
QString home();
QString downloads();
QString movies();
QString documents();

/// The path of one of the system's programs. They lie side by side, or in `TROVANE_PROGRAMS` when that is set.
QString program(const QString& name);

} // namespace folders
