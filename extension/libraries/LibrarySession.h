#pragma once

#include <QObject>

namespace extension {

/// Loads the libraries in the background and opens the remembered one; when that has gone, the first. With none
/// remembered it posts NOTI_LIBRARY_NOTHING.
void loadLibrary(const QObject* context);

/// While `context` lives, an error that rules out the open library is told to the user and closes it.
void closeLibraryOnErrors(const QObject* context);

} // namespace extension
