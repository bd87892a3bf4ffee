#pragma once

#include "catalog-client/core/Models.h"

#include <QStackedWidget>

class AssetPlayerView;
class DXAVPlayerDragOutView;
class DXAudioPlayViewController;
class DXImagePlayViewController;
class DXInfoPlayViewController;
class DXVideoPlayViewController;

/// The four players, of which the one that fits a selection is shown. The others hold nothing.
class PlayerArea : public QStackedWidget {
    Q_OBJECT
public:
    explicit PlayerArea(QWidget* parent = nullptr);

    /// The focus, if it was in a player, goes to the new one.
    void showAssets(const client::AssetList& assets);
    const client::AssetList& assets() const { return m_assets; }

    DXVideoPlayViewController& videoPlayViewController() const { return *m_video; }
    DXAudioPlayViewController& audioPlayViewController() const { return *m_audio; }
    DXImagePlayViewController& imagePlayViewController() const { return *m_image; }
    DXInfoPlayViewController& infoPlayViewController() const { return *m_info; }

    /// The video or the audio player while it is the one shown, else null.
    AssetPlayerView* selectedPlayer() const;

    /// The surfaces of all four, for their clicks and drags.
    QList<DXAVPlayerDragOutView*> surfaces() const;

private:
    client::AssetList m_assets;
    DXVideoPlayViewController* m_video;
    DXAudioPlayViewController* m_audio;
    DXImagePlayViewController* m_image;
    DXInfoPlayViewController* m_info;
};
