#pragma once

#include "catalog-client/core/Models.h"
#include "service-links/file-types/FileTypes.h"

#include <QImage>

#include <functional>

class QObject;

/// Loads thumbnails off the window thread, and keeps them: in memory, and a network library's also on disk.
/// The loads belong to the main thread; everything else may be called from any.
class DXCacheManager {
public:
    static DXCacheManager& sharedManager();

    /// The thumbnail, else the default picture of the asset's kind; a null image when the load was cancelled.
    using ImageHandler = std::function<void(const QImage&)>;

    /// Answers at once from memory, and says so. Otherwise it queues a load, which all who ask for the same thumbnail
    /// share, and answers on the main thread unless `context` is gone.
    bool mediaImageWithAsset(const client::AssetPtr& asset, const QObject* context, ImageHandler completion);

    /// Cancels the loads that have not started, as when a new page replaces the one they were for, except those of the
    /// assets that are still wanted, as the new page's own.
    void cancelMediaImageLoads(const client::AssetList& stillWanted = {});

    /// Loads a thumbnail on the caller's thread, which must not be the window's.
    QImage imageWithAsset(const client::AssetPtr& asset);

    /// What memory holds; a null image when nothing. Cheap enough for painting.
    QImage cachedMediaImageWithAsset(const client::AssetPtr& asset) const;
    void setCachedMediaImage(const QImage& image, const client::AssetPtr& asset);

    /// Forgets an asset's thumbnail, so that the next request loads it again.
    void initCacheWithAssetID(const QString& assetID);

    /// The last few full-size pictures, for the viewer.
    QImage cachedOriginalImageWithID(const QString& assetID) const;
    void setOriginalImage(const QImage& image, const QString& assetID);

    /// The picture of a kind of file, with its extension on it: as a thumbnail, and large.
    QImage defaultThumbnailImageWithAssetType(MediaType type, const QString& extension);
    QImage defaultJacketImageWithAsset(const client::AssetPtr& asset);

    /// Whether each thumbnail of a network library that memory takes is logged, with its file in the disk cache.
    void setLogsNetworkThumbnails(bool logs);

    /// The disk cache, which is made when missing, and the file in it for a key.
    static QString cacheFolder();
    static QString cachePathWithAssetID(const QString& key);

    /// The asset's ID, followed by the version of its thumbnail once that has been replaced.
    static QString cacheKeyWithAsset(const client::AssetPtr& asset);

private:
    DXCacheManager();
    ~DXCacheManager();

    struct State;
    const std::unique_ptr<State> m_state;
};
