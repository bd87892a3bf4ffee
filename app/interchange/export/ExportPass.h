#pragma once

#include "app/interchange/formats/InterchangeDocument.h"
#include "platform/Dispatch.h"

namespace interchange {

/// Which of an asset's files go into a document.
enum class MediaChoice {
    Masters,
    Previews,           ///< Of videos; everything else goes as its master.
    MastersWithProxies, ///< Only assets that have both files.
    NoFiles,            ///< For a list that speaks only of the catalog.
};

/// Whether an asset goes as its preview file, in place of its master.
bool goesAsPreview(const client::DXAsset& asset, MediaChoice choice);

/// Where a program finds an asset's files and their facts. Each function is called on several background threads.
struct MediaSource {
    using PathFinder = std::function<QString(const client::AssetPtr&)>;

    /// Such as `DXMetadataExtractor::mediaInfoForFCPXFromFile`; nothing for a file that can't be read.
    std::function<std::optional<QVariantMap>(const QString& path)> mediaInfo;
    PathFinder masterPath;  ///< By default `presentation::mountMasterPath`.
    PathFinder previewPath; ///< By default `presentation::mountPreviewPath`.
    /// May change the name or the UID under which an asset goes in.
    std::function<void(Medium& medium, bool isPreview)> adjust;

    /// The master, or for `asPreview` the preview file, whether it exists or not.
    QString path(const client::AssetPtr& asset, bool asPreview) const;
};

/// What became of the assets of a pass.
struct PassOutcome {
    qsizetype addedCount = 0;
    qsizetype exportedCount = 0; ///< Those added with all their annotations.
    bool offlined = true;        ///< Not one file was there.
    bool isAllVideo = true;      ///< Every asset was to go as its preview.
    bool cancelled = false;
    std::optional<Error> annotationError; ///< The last one.

    /// When nothing was added to an FCPXML document for the editor: the key of the text that says why.
    QString refusalKey(MediaChoice choice, bool isMountedLibrary) const;
};

/// Reads the facts and annotations of assets, several at a time, and adds them to a document in their own order.
struct ExportPass {
    client::LibraryPtr library;
    client::AssetList assets;
    MediaChoice choice = MediaChoice::Masters;
    MediaSource source;
    const char* formatName = "FCP X XML"; ///< For the log.
    CancelToken cancel;

    /// Told, on the pass's thread, each file's name and how many assets have been taken in hand.
    using Progress = std::function<void(const QString& name, qsizetype extractCount)>;

    /// Waits for the disk and the server.
    PassOutcome run(InterchangeDocument& document, const Progress& progress = {}) const;
};

} // namespace interchange
