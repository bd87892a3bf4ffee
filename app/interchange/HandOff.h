#pragma once

#include "app/browser/search/ContentActions.h"
#include "app/interchange/export/ExportPass.h"

namespace interchange {

/// The open library's files, with their facts from the media readers.
MediaSource libraryMediaSource();

/// Builds a document of the assets in the background, then opens it in the editor or saves it where the user chooses.
/// `withProgress` shows a sheet meanwhile, which can cancel. Whatever falls short ends in an alert.
void handOff(content::HandOff kind, const client::AssetList& assets, bool withProgress, const QObject* context);

} // namespace interchange
