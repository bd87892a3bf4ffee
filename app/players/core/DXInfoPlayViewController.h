#pragma once

#include "app/players/core/DXAVPlayerDragOutView.h"
#include "catalog-client/core/Models.h"

class DXMultiThumbnailView;

/// What stands in the players' place for no asset, for several, and for one that is neither played nor viewed.
class DXInfoPlayViewController : public DXAVPlayerDragOutView {
    Q_OBJECT
public:
    explicit DXInfoPlayViewController(QWidget* parent = nullptr);

    const client::AssetList& assets() const { return m_assets; }
    void setAssets(const client::AssetList& assets);

    /// The stack of prints that stands for several assets.
    DXMultiThumbnailView& multiView() const { return *m_multiView; }

    /// Says this for several assets, in place of the stack.
    void setMultipleSelectionText(const QString& text) { m_multipleSelectionText = text; }

private:
    client::AssetList m_assets;
    DXMultiThumbnailView* m_multiView;
    QString m_multipleSelectionText;
};
