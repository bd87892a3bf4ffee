#pragma once

class QObject;

namespace livefolders {

/// Lets the user choose a folder, adds it to the open library, and posts NOTI_LIVEFOLDER_ADDED.
void newLiveFolderAction(const QObject* context);

} // namespace livefolders
