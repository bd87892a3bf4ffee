/*
 * Clears requests, marks and range before a newly held asset loads; beginning a request destroys
 * the previous context, and with it that request's claim to answer.
 */
#include "app/players/core/AssetPlayerView.h"

#include "app/players/core/DXThinSlider.h"

void AssetPlayerView::setAsset(const client::AssetPtr& asset)
{
    if (!m_asset.hold(asset, isReady()))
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
