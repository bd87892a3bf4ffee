#pragma once

#include "catalog-client/core/Models.h"
#include "service-links/request/JobTypes.h"

#include <optional>

/// The colour of a status light.
enum class Light { Off, Green, Yellow, Red };

/// Where the master files of a selection are.
struct MasterStatus {
    Light light = Light::Off;
    QString title;    ///< Empty for no light.
    QString location; ///< A path, or words about it.
    bool canReveal = false;
    bool canRelink = false;
    /// What the browser's check of the masters would find for the one asset, where it looks at the same file; empty
    /// where it asks the server, or the file is on its way.
    std::optional<bool> isOnline;
};

/// Both read the disk. `downloadedPath` is empty for an asset that was never downloaded.
MasterStatus masterStatus(const client::AssetPtr& asset, const QString& downloadedPath, bool isLocalLibrary);
MasterStatus commonMasterStatus(const client::AssetList& assets);

/// Brings the catalog's record in line with the master's modification date, and moves RED facts from where early
/// versions kept them. It waits, and only logs failures. The library must be editable.
void mendRecord(const client::LibraryPtr& library, const client::AssetPtr& asset);

/// What is known about a video's preview movie.
struct PreviewFacts {
    bool fileExists = false;
    bool hasPreview = false; ///< The asset's flag.
    std::optional<JobStatus> job;
    bool isLocalLibrary = false;
    bool isMountedLibrary = false;
};

struct PreviewStatus {
    Light light = Light::Off;
    QString title;
    QString problem; ///< Empty unless there is something to explain.
    bool hasMenu = false;
};

PreviewStatus previewStatus(const PreviewFacts& facts);
