#pragma once

#include "app/players/core/DXAVPlayerDragOutView.h"
#include "app/players/core/HeldAsset.h"

/// Shows a still-image asset: its preview when there is one, else its master. The last few are kept in memory.
class DXImagePlayViewController : public DXAVPlayerDragOutView {
    Q_OBJECT
public:
    using DXAVPlayerDragOutView::DXAVPlayerDragOutView;

    const client::AssetPtr& asset() const { return m_asset.get(); }

    /// Stepping from one still to the next, while the viewer stays on screen, keeps the picture on show until the new
    /// one has loaded; otherwise the view is emptied first. Null empties the view. The asset that it has already is
    /// loaded again only as `HeldAsset` says, while its picture is not on show.
    void setAsset(const client::AssetPtr& asset);

protected:
    void hideEvent(QHideEvent* event) override;

private:
    void loadImage(const QUrl& source);
    void showPicture(const QImage& picture);

    HeldAsset m_asset;
    bool m_showsItsPicture = false;     ///< The asset's own picture is on show, not a message or the one before.
    bool m_hasStayedOnScreen = false;   ///< Since the asset was set: its picture is the one that the user has seen.
    std::unique_ptr<QObject> m_request; ///< What arrives for an earlier asset dies with it.
};

/// A still, a photo or a PDF's first page, no larger than any screen needs. It waits; null when it can't be read.
QImage readStillForScreen(const QString& path);
