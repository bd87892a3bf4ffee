/*
 * Gets an item's title, subtitle and picture from its asset by way of the asset helper and the
 * shared image cache; a view tries `image` while painting and calls `requestImage` for what isn't
 * there.
 */
#include "app/browser/search/DXThumbnailItem.h"

#include "app/Utils/DXAssetUtil.h"
#include "app/Utils/DXCacheManager.h"
#include "catalog-client/core/DXAsset.h"

QString DXThumbnailItem::imageTitle() const
{
    return m_asset->name();
}

QString DXThumbnailItem::imageSubtitle() const
{
    return DXAssetUtil::thumbnailSubTitleWithAsset(m_asset);
}

QImage DXThumbnailItem::image() const
{
    return DXCacheManager::sharedManager().cachedMediaImageWithAsset(m_asset);
}

void DXThumbnailItem::requestImage(const QObject* context, std::function<void(const QImage&)> loaded) const
{
    DXCacheManager::sharedManager().mediaImageWithAsset(m_asset, context, std::move(loaded));
}
