#pragma once

#include "app/Utils/CommandId.h"
#include "app/browser/search/ContentActions.h"

/// The families of commands that only read the library. Each stays bound for as long as `owner` lives.
namespace browser {

/// Whether a hand-off leaves out the files that are protected against copying, and says so.
enum class ProtectedFiles { LeftOut, HandedOver };

void bindViewingCommands(const QObject* owner); ///< Sort, refresh, open, reveal, wallpaper.
/// Send to an editor, export.
void bindHandOffCommands(const QObject* owner, ProtectedFiles protectedFiles = ProtectedFiles::LeftOut);

/// Binds one hand-off, whose selection is screened by the rules of `screenedAs`.
void bindHandOffCommand(CommandId id, const QObject* owner, content::HandOff kind, content::HandOff screenedAs,
                        ProtectedFiles protectedFiles = ProtectedFiles::LeftOut);

/// Hands over assets that need no screening, with progress when they are more than a few. None: nothing happens.
void handOffAssets(content::HandOff kind, const client::AssetList& assets);

} // namespace browser
