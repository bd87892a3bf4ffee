#pragma once

#include "app/browser/search/DXAssetViewController.h"

class AnnotationPane;
class AssetPlayerView;
class DXAVPlayerDragOutView;
class DXAudioPlayViewController;
class DXThumbnailViewController;
class DXTimeCodeWindow;
class DXVideoPlayViewController;
class FullScreen;
class PlayerAnnotations;
class PlayerArea;
class PlayerToolbar;

/// The browser's play view: the player that fits the selection, above a strip of the result page.
class DXPlayViewController : public DXAssetViewController {
    Q_OBJECT
public:
    DXPlayViewController();

    ThumbnailItemList selectedItems() const override;
    QList<int> selectedRows() const override;
    void selectRow(int row) override;
    void setSearchResult(const SearchResultPtr& result) override;
    void initItems() override;
    void didBecomeCurrent() override;
    void didResignCurrent() override;

    PlayerArea& players() const { return *m_players; }
    DXVideoPlayViewController& videoPlayViewController() const;
    DXAudioPlayViewController& audioPlayViewController() const;

    /// The player of the one selected video or audio asset, while the play view is the current one; else null.
    AssetPlayerView* selectedPlayer() const;

    /// Whether that player is ready.
    bool playable() const;
    bool videoPlayable() const;
    bool isPlaying() const;

    /// The pane must stay until it is replaced, which null does too.
    void setAnnotationPane(AnnotationPane* pane);
    AnnotationPane* annotationPane() const;

    /// Whether the player is ready, and the pane holds the annotations of its asset.
    bool editableAnnotation() const;

    /// Asks that again, for the toolbar and the menus.
    void updateAnnotationToolbar();

    /// The overlay and the navigation of the video or the audio player.
    PlayerAnnotations& annotationsOf(const AssetPlayerView& player) const;

    DXTimeCodeWindow& timeCodeWindow() const { return *m_timeCodeWindow; }
    void controlFullScreen();

protected:
    void hideEvent(QHideEvent* event) override;

private:
    PlayerAnnotations* equip(AssetPlayerView& player, const QColor& overlayColor);
    void equipVideoPlayer();
    void equipSurfaces();
    void setupNotifications();

    void followSelection();
    void changePlayer(const client::AssetList& assets);
    void hidePlayView();

    bool stripKeyPressed(const QKeyEvent& event);
    bool escapePressed(const QKeyEvent& event);
    void dragOut(DXAVPlayerDragOutView& surface, QPointF place);

    PlayerArea* m_players;
    DXThumbnailViewController* m_strip;
    DXTimeCodeWindow* m_timeCodeWindow;
    FullScreen* m_fullScreen;
    PlayerToolbar* m_toolbar = nullptr;
    PlayerAnnotations* m_videoAnnotations = nullptr;
    PlayerAnnotations* m_audioAnnotations = nullptr;
    bool m_isCurrent = false;
};
