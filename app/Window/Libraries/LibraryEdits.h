#pragma once

#include "catalog-client/core/DXLibrary.h"

/// Saves changes to a library's record in the background, in the order of the calls. A failure is shown to the user.
/// Either way NOTI_LIBRARY_INFO_CHANGED follows, so that every view shows the record as it is.
void editLibrary(const client::LibraryPtr& library, const client::LibraryChanges& changes);

/// Takes a name as it was typed. False, with nothing saved, when it is blank or the present one.
bool renameLibrary(const client::LibraryPtr& library, const QString& name);
