/*
 * Chooses between a message for no asset, a picture for one, and a stack or a set text for
 * several.
 */
#include "app/players/core/DXInfoPlayViewController.h"

#include "app/Utils/DXCacheManager.h"
#include "controls/DXMultiThumbnailView.h"
#include "platform/Texts.h"

DXInfoPlayViewController::DXInfoPlayViewController(QWidget* parent)
    : DXAVPlayerDragOutView(parent), m_multiView(new DXMultiThumbnailView)
{
    addView(m_multiView);
    layout()->setAlignment(m_multiView, Qt::AlignCenter);
    setAssets({});
}

void DXInfoPlayViewController::setAssets(const client::AssetList& assets)
{
    m_assets = assets;
    const bool isMultiple = assets.size() > 1;
    // A text for several assets replaces the stack; it takes effect at the next setAssets.
    m_multiView->setVisible(isMultiple && m_multipleSelectionText.isEmpty());
    if (assets.isEmpty())
        return setMessage(LocalizedString("play.no.media"), "play-btn");
    setMessage(isMultiple ? m_multipleSelectionText : QString(), "collection");

    DXCacheManager& cache = DXCacheManager::sharedManager();
    const QImage cached = cache.cachedMediaImageWithAsset(assets.first());
    const QImage image = cached.isNull() ? cache.defaultJacketImageWithAsset(assets.first()) : cached;
    m_multiView->setImage(image);
    // Several assets get a null still, as the stack carries the first one's image. The border is
    // asked for only with a cached picture, not with the default jacket.
    setStill(isMultiple ? QImage() : image, !cached.isNull());
}
