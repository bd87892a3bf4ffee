#pragma once

#include "app/Utils/Hook.h"
#include "app/Utils/Notifications.h"
#include "app/Utils/Preferences.h"

#include <QPoint>

/// How the content area and the features around it reach each other without linking. What needs no argument is a
/// command: `commands::run(CommandId::Preview)`, `MoveToTrash`, `GetInfo`. Edits of assets are in `AssetChanges.h`.
namespace content {

// Provided by the content area.

/// What the current view has selected, in its order. `SelectionFilters.h` picks from it.
inline Hook<ThumbnailItemList()> selectedItems;

inline Hook<ContentViewType()> currentViewType;

/// Opens the menu of the selected assets at a place on the screen. False when nothing is selected.
inline Hook<bool(const QPoint& globalPosition)> showContextMenu;

/// Move the selection by one item; nothing happens at the end of the page.
inline Hook<void()> selectNextItem;
inline Hook<void()> selectPreviousItem;

/// Presses the back button. False when there is none, because the play view was not reached by Preview.
inline Hook<bool()> goBack;

/// Whether the sidebar's Map entry is chosen. Turning it on shows the map.
inline Hook<void(bool on)> setMapMode;
inline Hook<bool()> mapMode;

/// Shows the result page's total again, after a count has replaced it.
inline Hook<void()> displayTotalSearchCount;

/// Jobs were queued for these assets, so whatever lists their jobs should look again.
inline Notification<client::AssetList> jobsQueued;

// Provided by the sidebar.

/// Loads the trees again and repeats the search.
inline Hook<void()> reloadAction;

/// Empties the trash, which the user has confirmed.
inline Hook<void(bool deleteOriginalFiles)> showWithEmptyTrash;

// Provided by the live folders, for a local library.

inline Hook<void(const client::LiveFolderPtr& folder)> manualScanWithLiveFolder;

/// Catalogs one file of the folder now. `done` gets its asset's ID, or none when it was not catalogued.
inline Hook<void(const client::LiveFolderPtr& folder, const QString& fileName, std::function<void(QString)> done)>
    manualScanFile;

/// Forgets the files of assets that were deleted from the catalog.
inline Hook<void(const QStringList& assetIDs, const QString& libraryPackageFolder)> removeFileWithAssetIDs;

// Provided by the metadata.

enum class RoleKind { Video, Audio };

struct Role {
    QString name; ///< As stored.
    QString displayName;
    QStringList subRoles;
};

inline Hook<QList<Role>(RoleKind kind)> roles;

/// Makes a "role" or "role.subrole" that an asset carries a known one.
inline Hook<void(RoleKind kind, const QString& keyPath)> addRoleWithKeyPath;

// Provided by the downloads.

/// Where the download list has put the asset's master; empty when it has no item for it. Must be quick.
inline Hook<QString(const client::AssetPtr& asset)> downloadedMediaPath;

// Provided by the interchange.

enum class HandOff {
    SendToFCPX,
    SendToFCPXWithPreviewFiles,
    SendToFCPXTogetherPreviewFiles,
    SendToFCP7,
    ExportFCPXML,
    ExportFCPXMLWithPreviewFiles,
    ExportFCPXMLTogetherPreviewFiles,
    ExportPremiereXML,
    ExportFCP7XML,
    ExportCSV,
};

/// Builds and sends or saves the document. The browser's commands have checked that the editor is installed, and left
/// out what can't be handed over; `withProgress` is set for more than five assets.
inline Hook<void(HandOff kind, const client::AssetList& assets, bool withProgress)> handOff;

} // namespace content
