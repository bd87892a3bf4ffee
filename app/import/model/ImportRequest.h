#pragma once

#include "app/import/model/ItemMetadata.h"
#include "catalog-client/import/ImportBatch.h"

/// Where an import goes: a project or group, or without one a new project of this name.
struct ImportDestination {
    client::ProjectPtr project;
    QString newProjectName;

    bool isComplete() const;
};

/// Everything that the user has decided about one import.
struct ImportRequest {
    client::LibraryPtr library;
    FileScan scan;
    FileItemList fileItems; ///< Those that passed the filters.
    ImportDestination destination;
    client::ImportOptions options;
    itemmeta::Preparation preparation;
    bool skipsDuplicates = false;
    QString libraryLocation; ///< Of a network library, as typed: it may not have been saved yet.
};

/// Why an import can't begin.
struct ImportObstacle {
    QString message;
    bool needsLibraryLocation = false;
    FileItemList unreachableItems; ///< Set when the import could go on without them.
};

/// Makes the checks that precede an import. It waits for the disk and the server.
std::optional<ImportObstacle> findObstacle(const ImportRequest& request);

/// Whether the library's volume can take that much more. One that can't be measured passes. Reads the disk.
bool hasRoomFor(qint64 bytes, const client::DXLibrary& library);
