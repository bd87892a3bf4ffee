#pragma once

#include "app/players/core/DXAVPlayerDragOutView.h"
#include "catalog-client/core/Models.h"

/// Shows a still-image asset: its preview when there is one, else its master. The last few are kept in memory.
class DXImagePlayViewController : public DXAVPlayerDragOutView {
    Q_OBJECT
public:
    using DXAVPlayerDragOutView::DXAVPlayerDragOutView;

    const client::AssetPtr& asset() const { return m_asset; }

    /// The picture on show stays until the new one has loaded. Null empties the view.
    void setAsset(const client::AssetPtr& asset);

private:
    void loadImage(const QUrl& source);

    client::AssetPtr m_asset;
    std::unique_ptr<QObject> m_request; ///< What arrives for an earlier asset dies with it.
};

/// A still, a photo or a PDF's first page, no larger than any screen needs. It waits; null when it can't be read.
QImage readStillForScreen(const QString& path);
