#pragma once

#include "catalog-client/core/DXLiveFolder.h"
#include "controls/DXProgressWindow.h"

namespace livefolders {

/// Takes a live folder's assets out of the catalog, and leaves its files alone. It ends as `Accepted` once none is
/// left.
class DXLiveFolderRemoveWindow : public DXProgressWindow {
public:
    /// With `wantKeepLinkedAsset`, assets that also belong to a project stay there as ordinary ones.
    DXLiveFolderRemoveWindow(client::LiveFolderPtr removeLiveFolder, bool wantKeepLinkedAsset);

    /// Call it once no scan of the folder is running.
    void startRemove();

private:
    void showRemaining(qint64 remaining, qint64 total);

    const client::LiveFolderPtr m_folder;
    const bool m_wantKeepLinkedAsset;
};

} // namespace livefolders
