#pragma once

#include "catalog-client/core/Models.h"
#include "controls/DXSlateOutlineView.h"

class AssetItemModel;
class QuickLookPanel;

namespace sharing {

/// The assets that are about to be sent, with the commands to look at them and to take them off the list.
class UploadAssetList : public DXSlateTableView {
    Q_OBJECT
public:
    UploadAssetList();

    void setAssets(const client::AssetList& assets);
    client::AssetList assets() const;
    client::AssetList selectedAssets() const;

    /// Off while the assets are being sent.
    void setAllowsRemoval(bool allows) { m_allowsRemoval = allows; }

signals:
    void assetsRemoved();

private:
    bool handleKey(const QKeyEvent& event);
    void showMenu(const QPoint& globalPosition);
    void openAction();
    void revealInFinderAction();
    void revealPreviewFileInFinderAction();
    void quickLookAction();
    void removeFromListAction();

    AssetItemModel* m_model;
    QuickLookPanel* m_quickLook = nullptr;
    bool m_allowsRemoval = true;
};

} // namespace sharing
