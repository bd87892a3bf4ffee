#pragma once

#include "app/Utils/Hook.h"
#include "catalog-client/core/Models.h"

class QMimeData;

/// What the result views need from the features above them, beyond `ContentActions.h`.
namespace views {

/// What a drag of these assets carries: their masters, or their preview files.
inline Hook<std::unique_ptr<QMimeData>(const client::AssetList& assets, bool withPreviewFiles)> dragData;

/// The live folder that the sidebar has selected; null when it has anything else.
inline Hook<client::LiveFolderPtr()> selectedLiveFolder;

/// Takes an FCPXML document that was dropped on a live folder.
inline Hook<void(const QMimeData& data, const client::LiveFolderPtr& folder)> dropFCPXML;

/// Opens Quick Look on the selection, with the preview movies or with the masters.
inline Hook<void(bool wantPreview)> showQuickLook;

} // namespace views
