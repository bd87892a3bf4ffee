#pragma once

#include "catalog-client/core/DXAsset.h"

/// Stored: the values are fixed.
enum class DownloadStatus { Ready = 0, Started = 1, Receiving = 2, Completed = 3, Failed = 4, Canceled = 5 };

/// One download: an asset's master, or for the editor extension its preview movie.
struct DXDownloadItem {
    QString downloadID;
    QString title;
    QString fileExtension;
    QString assetID;
    client::AssetType assetType = client::AssetType::Video;
    qint64 fileSize = 0;
    qint64 recvSize = 0;
    QString downloadedPath;
    QString thumbnailPath;
    QString downloadURL;
    /// The library that the asset belongs to, so that a retry can ask it for the address again.
    QString libraryDBName;
    QString errorMessage;
    DownloadStatus downloadStatus = DownloadStatus::Ready;
    /// When the agent last told of the download while it runs; not stored.
    QDateTime lastHeardFrom;
    /// A retry is asking for the address again, and the item waits for it; not stored.
    bool isRenewingAddress = false;

    /// A preview keeps its asset's record, so that the asset can be sent to the editor once the download has ended.
    QVariantMap assetMetaDictionary;
    bool sendVideoCompleted = false;

    /// Both ask the asset's server for the address, and wait. A master that has none gives no item; a preview that
    /// has none gives a failed one that says so.
    static std::optional<DXDownloadItem> downloadItemWithAsset(const client::DXAsset& asset);
    static DXDownloadItem downloadPreviewItemWithAsset(const client::DXAsset& asset);

    /// Asks the asset's library again for the record and the address, as they may have changed since the item was
    /// made, and waits. Fails when the library gives no address, or can't be asked and there is none yet.
    Result<> renewAddress();

    static DXDownloadItem downloadItemWithDictionary(const QVariantMap& dictionary);
    QVariantMap downloadDictionary() const;

    /// Made of what a server said, and so reduced to one safe path component.
    QString fileName() const;
    QString previewFileName() const;

    bool isPreview() const { return !assetMetaDictionary.isEmpty(); }
    /// Where the preview's asset comes from; false for a master, whose item keeps no record.
    bool isLiveFolder() const { return assetMetaDictionary.value("islivefolder").toBool(); }
    bool isFCPXLibrary() const { return assetMetaDictionary.value("isfcpxlibrary").toBool(); }
    bool isRunning() const
    {
        return downloadStatus == DownloadStatus::Started || downloadStatus == DownloadStatus::Receiving;
    }
    bool isFinished() const { return downloadStatus >= DownloadStatus::Completed; }
    double fractionDone() const
    {
        return fileSize > 0 ? static_cast<double>(recvSize) / static_cast<double>(fileSize) : 0;
    }
};
