#pragma once

#include "app/import/model/ImportRun.h"
#include "platform/devices/Device.h"

/// Downloads a device's files, one at a time, into a new dated folder of the library, and catalogs each.
struct DeviceImport {
    devices::DevicePtr device;
    QList<devices::File> importItems;
    client::ProjectPtr project;
    CancelToken cancel; ///< Undoes the download in progress, and starts no other.

    struct Outcome {
        qint64 importedCount = 0;
        QList<DXFailedAssetInfo> failures;
        QList<DXFailedAssetInfo> unreadable; ///< Imported, and counted so, but their media can't be read.
    };

    /// It waits. It fails only when the folder can't be made: a file that fails is noted, and the rest go on.
    Result<Outcome> run(const std::function<void(TransferStatus)>& progress) const;
};
