#pragma once

#include "platform/Result.h"

/// How the editor extension sets up the code that it shares with the desktop application.
namespace extension {

/// Names the extension's folder and its settings domain.
inline const QString kBundleIdentifier = QStringLiteral("com.ondrix.Trovane-Pro2.CutExtensionService");

/// Makes this process a guest of the application, with a folder, settings and words of its own. Call it once, before
/// anything reads a preference or a library.
void installProfile();

/// Whether the desktop application holds its single-instance lock. Reads the disk.
bool isApplicationRunning();

/// What local libraries need: fetches the account of the application's catalog server, from the port that the
/// application's settings name now. Fails with the words for the user while the application is not running. Waits.
Result<> joinApplication();

/// Whether that is why it failed.
bool isApplicationNotRunning(const Error& error);

} // namespace extension
