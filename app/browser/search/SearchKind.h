#pragma once

#include "catalog-client/core/SearchRequest.h"

/// What a search looks for.
enum class SearchKind {
    Project, ///< Also a live folder, and without a subject every asset.
    Group,   ///< Also a live sub-folder.
    AssetType,
    LastImport,
    Trash,
    Reviewer,
    Flagged,
    Predicate,
    MapAddress,
    MapRegion,
    WatchFolder,
    Annotation,
    FCPXLibrary,
    FCPXEvent,
    FCPXMulticam,
    FCPXAnnotation,
};

/// The thing that is searched in or for. The texts are the IDs of Final Cut Pro events.
using SearchSubject = std::variant<std::monostate, client::ProjectPtr, client::LiveFolderPtr, client::FCPXLibraryPtr,
                                   client::FCPXEventPtr, client::FCPXMulticamPtr, client::AssetType, client::UserPtr,
                                   Predicate, QStringList>;

/// A part of the world, in degrees. It reaches one whole delta to each side of its centre.
struct MapRegion {
    double latitude = 0;
    double longitude = 0;
    double latitudeDelta = 0;
    double longitudeDelta = 0;

    bool operator==(const MapRegion&) const = default;
};
