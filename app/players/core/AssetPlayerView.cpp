#include "app/players/core/AssetPlayerView.h"

#include "app/players/core/DXThinSlider.h"
#include "catalog-client/core/DXAsset.h"

bool isSameAsset(const client::AssetPtr& first, const client::AssetPtr& second)
{
    return first == second || (first && second && first->id() == second->id());
}

void AssetPlayerView::setAsset(const client::AssetPtr& asset)
{
    if (isSameAsset(std::exchange(m_asset, asset), asset))
        return printTime();
    m_request.reset();
    timeSlider().setAnnotations({});
    timeSlider().setMarkRange(DXThinSlider::kNoMark, DXThinSlider::kNoMark);
    loadAsset();
}

const QObject* AssetPlayerView::beginRequest()
{
    m_request = std::make_unique<QObject>();
    return m_request.get();
}
