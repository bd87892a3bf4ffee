#pragma once

#include "app/players/core/HeldAsset.h"
#include "app/players/core/MediaPlayerView.h"

/// What the video and the audio player share: they play an asset.
class AssetPlayerView : public MediaPlayerView {
    Q_OBJECT
public:
    using MediaPlayerView::MediaPlayerView;

    const client::AssetPtr& asset() const { return m_asset.get(); }

    /// Loads it, with an empty timeline; null empties the player. The asset that it has already is loaded again only
    /// as `HeldAsset` says, while nothing plays.
    void setAsset(const client::AssetPtr& asset);

protected:
    /// `asset()` has changed.
    virtual void loadAsset() = 0;

    /// A context for background work that is dropped when the next request begins.
    const QObject* beginRequest();

private:
    HeldAsset m_asset;
    std::unique_ptr<QObject> m_request;
};
