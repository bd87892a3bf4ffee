#pragma once

#include "catalog-client/core/Models.h"
#include "platform/Notification.h"

// What the features tell each other. Types of the features' own are only declared here, so that nobody has to link
// a feature to hear from it.

class DXSearchResult;
class DXSmartMediaBox;
class DXThumbnailItem;

using SearchResultPtr = std::shared_ptr<DXSearchResult>;
using SmartMediaBoxPtr = std::shared_ptr<DXSmartMediaBox>;
using ThumbnailItemPtr = std::shared_ptr<DXThumbnailItem>;
using ThumbnailItemList = QList<ThumbnailItemPtr>;

// Libraries.
inline Notification<> NOTI_LIBRARIES_LOADED;
inline Notification<> NOTI_LIBRARY_NOTHING;                        ///< There is no library to open.
inline Notification<client::LibraryPtr> NOTI_LIBRARY_CONNECTING;   ///< Null when the open one is being closed.
inline Notification<client::LibraryPtr> NOTI_LIBRARY_CONNECTED;    ///< Its trees and users are loaded.
inline Notification<> NOTI_LIBRARY_NO_SELECTION;                   ///< None is open, or opening failed.
inline Notification<client::LibraryPtr> NOTI_LIBRARY_DISCONNECTED; ///< The open library's server stopped answering.
inline Notification<> NOTI_LIBRARY_DAMAGED;                        ///< The open library's package has gone.
inline Notification<QList<client::LibraryPtr>> NOTI_LIBRARY_ADDED;
inline Notification<client::LibraryPtr> NOTI_LIBRARY_REMOVED;
inline Notification<client::LibraryPtr> NOTI_LIBRARY_INFO_CHANGED; ///< Also when it goes online or offline.
inline Notification<client::LibraryPtr> NOTI_LIBRARY_SYNCING;
inline Notification<client::LibraryPtr> NOTI_LIBRARY_SYNC_COMPLETED;
inline Notification<client::LibraryPtr> NOTI_LIBRARY_SYNC_FAILED;
inline Notification<> NOTI_ROOT_PERMISSION_ALLOWED; ///< A further folder was granted: agents read the bookmarks again.
/// Whether the database backup of the library of this name was written into its package, or the package refused it.
inline Notification<QString, bool> NOTI_LIBRARY_BACKUP_WRITTEN;

// The trees of the open library. "Changed" says that the server's differs from the loaded one.
inline Notification<> NOTI_PROJECT_CHANGED;
inline Notification<> NOTI_LIVEFOLDER_CHANGED;
inline Notification<> NOTI_FCPXLIBRARY_CHANGED;
inline Notification<client::ProjectPtr> NOTI_PROJECT_ADDED;
inline Notification<client::ProjectPtr> NOTI_PROJECT_UPDATED;
inline Notification<client::ProjectPtr> NOTI_GROUP_ADDED;
inline Notification<client::ProjectPtr> NOTI_GROUP_UPDATED;
inline Notification<client::LiveFolderPtr> NOTI_LIVEFOLDER_ADDED;
inline Notification<client::LiveFolderPtr> NOTI_LIVEFOLDER_UPDATE_STATUS;
inline Notification<client::FCPXLibraryPtr> NOTI_FCPXLIBRARY_ADDED;
inline Notification<client::FCPXLibraryPtr> NOTI_FCPXLIBRARY_UPDATED;
inline Notification<client::FCPXEventPtr> NOTI_FCPXEVENT_ADDED;
inline Notification<client::FCPXEventPtr> NOTI_FCPXEVENT_UPDATED;
inline Notification<SmartMediaBoxPtr> NOTI_SMARTMEDIABOX_ADDED;
inline Notification<SmartMediaBoxPtr> NOTI_SMARTMEDIABOX_UPDATED;
inline Notification<> NOTI_TRASH_UPDATED;

/// The sub-folder that a scan found. The other two also carry the parent that it had before, which may be null.
inline Notification<client::LiveFolderPtr> NOTI_LIVEFOLDER_SUBFOLDER_ADDED;
inline Notification<client::LiveFolderPtr, client::LiveFolderPtr> NOTI_LIVEFOLDER_SUBFOLDER_MODIFIED;
inline Notification<client::LiveFolderPtr, client::LiveFolderPtr> NOTI_LIVEFOLDER_SUBFOLDER_REMOVED;

// Imports.
inline Notification<QString> NOTI_IMPORT_COMPLETED;                      ///< The ID of the project or group.
inline Notification<client::ProjectPtr> NOTI_IMPORT_ITEM_STORED;         ///< During an import: its project or group.
inline Notification<client::ProjectPtr> NOTI_WATCH_FOLDER_ITEM_IMPORTED; ///< Its project or group.
inline Notification<std::variant<client::FCPXLibraryPtr, client::FCPXEventPtr>> NOTI_FCPX_IMPORT_COMPLETED;

/// The user clicked a notice about new assets: the ID of their folder or project, and that of the asset to show.
inline Notification<QString, QString> NOTI_LIVEFOLDER_REMOTE_ITEMS_IMPORTED;
inline Notification<QString, QString> NOTI_PROJECT_REMOTE_ITEMS_IMPORTED;

// The current search.
inline Notification<> NOTI_SEARCH_REQUESTED;
inline Notification<SearchResultPtr> NOTI_SEARCH_COMPLETED;
inline Notification<Error> NOTI_SEARCH_FAILED;
inline Notification<SearchResultPtr> NOTI_SEARCH_ITEMS_SORTED;
inline Notification<ThumbnailItemList> NOTI_SEARCH_ITEMS_ADDED;
inline Notification<ThumbnailItemList> NOTI_SEARCH_ITEMS_UPDATED;
inline Notification<ThumbnailItemList> NOTI_SEARCH_ITEMS_DELETED;
inline Notification<ThumbnailItemList> NOTI_SEARCH_ITEMS_DUPLICATED;
inline Notification<ThumbnailItemList> NOTI_SEARCH_ITEMS_WORKING_STATUS_CHANGED;
inline Notification<ThumbnailItemPtr> NOTI_SEARCH_ITEM_ONLINE_CHECKED;
inline Notification<> NOTI_SEARCH_ITEMS_ONLINE_CHECK_COMPLETED;
inline Notification<const QObject*> NOTI_SEARCH_CATEGORY_OPTION_CHANGED; ///< The control that changed it.

/// What one view has selected. It ignores its own post; the others follow it without posting again.
struct ItemSelection {
    const QObject* sender = nullptr;
    ThumbnailItemList items; ///< In the sender's order.
    QList<int> indexes;      ///< Their positions in the result page's own order.
};
inline Notification<ItemSelection> NOTI_SEARCH_ITEM_SELECTION_CHANGED;

// Windows and views.
inline Notification<> NOTI_CONTENT_VIEW_CHANGED; ///< To another view type.
inline Notification<> NOTI_CONTENT_VIEW_SHOW;
inline Notification<> NOTI_CONTENT_VIEW_HIDE; ///< The device browser took its place.
inline Notification<> NOTI_CONTENT_MAP_MODE_CHANGED;
inline Notification<> NOTI_SIDEBAR_GET_INFO_ACTION;
inline Notification<> NOTI_PREFERENCE_WINDOW_SHOW;
inline Notification<> NOTI_WINDOWS_CLOSED;

// The players.
inline Notification<client::AssetPtr> NOTI_PLAY_VIDEO_READY;
inline Notification<client::AssetPtr> NOTI_PLAY_VIDEO_ERROR;
inline Notification<> NOTI_PLAY_VIDEO_CLOSED;
inline Notification<client::AssetPtr> NOTI_PLAY_AUDIO_READY;
inline Notification<client::AssetPtr> NOTI_PLAY_AUDIO_ERROR;
inline Notification<> NOTI_PLAY_AUDIO_CLOSED;
inline Notification<const QObject*> NOTI_PLAY_CONTINUOUS_PLAYBACK; ///< The control that changed it.

// Metadata.
inline Notification<> NOTI_TAGS_STRING_UPDATED;
inline Notification<> NOTI_KEYWORD_STRINGS_UPDATED;
inline Notification<> NOTI_ROLES_UPDATED;
inline Notification<QVariantMap> NOTI_ROLES_META_UPDATED; ///< The roles just stored in the selected assets.
inline Notification<> NOTI_METADATA_VIEW_GROUP_CHANGED;
inline Notification<> NOTI_SEARCH_ITEMS_XMP_META_MODIFIED;
inline Notification<> NOTI_SEARCH_ITEMS_XMP_META_CANCEL_MODIFIED;
inline Notification<> NOTI_SEARCH_ITEMS_XMP_META_SAVED;
