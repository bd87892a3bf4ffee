#pragma once

#include "app/browser/search/ContentActions.h"
#include "app/interchange/export/ExportPass.h"
#include "app/interchange/export/ProgressLine.h"

namespace interchange {

/// The open library's files, with their facts from the media readers.
MediaSource libraryMediaSource();

/// Whatever shows a hand-off's progress and lets the user cancel it.
struct HandOffProgress {
    ProgressLine line{nullptr};
    CancelToken cancel;
    std::function<void()> end; ///< Takes it off the screen.
};

/// Where a program's hand-offs differ from the desktop application's, which is what an empty field stands for.
struct HandOffStyle {
    std::optional<MediaSource> source;
    QString eventName;
    std::function<HandOffProgress()> beginProgress;
};

/// Builds a document of the assets in the background, then opens it in the editor or saves it where the user chooses.
/// `withProgress` shows a sheet meanwhile, which can cancel. Whatever falls short ends in an alert.
void handOff(content::HandOff kind, const client::AssetList& assets, bool withProgress, const QObject* context,
             const HandOffStyle& style = {});

} // namespace interchange
