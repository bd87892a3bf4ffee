#pragma once

#include "app/players/core/MediaPlayerView.h"
#include "catalog-client/core/Models.h"

/// What the video and the audio player share: they play an asset.
class AssetPlayerView : public MediaPlayerView {
    Q_OBJECT
public:
    using MediaPlayerView::MediaPlayerView;

    const client::AssetPtr& asset() const { return m_asset; }

    /// Loads it, with an empty timeline; null empties the player. The asset that it has already is not loaded again.
    void setAsset(const client::AssetPtr& asset);

protected:
    /// `asset()` has changed.
    virtual void loadAsset() = 0;

    /// A context for background work that is dropped when the next request begins.
    const QObject* beginRequest();

private:
    client::AssetPtr m_asset;
    std::unique_ptr<QObject> m_request;
};

/// Whether both are records of one asset, or both are null.
bool isSameAsset(const client::AssetPtr& first, const client::AssetPtr& second);
