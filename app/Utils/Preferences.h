/*
 * Declares each setting once, with its key, its fallback and, for some, a limit. As `inline`
 * objects they are shared by the whole program, which matters for `changed`: it belongs to the
 * object, so a second preference with the same key would share the value but not hear of changes.
 * A setting without a fallback starts as false, 0 or empty, unless the profile has a default for
 * it. Where a mode has a table, code that needs the value calls the function declared beside them.
 */
#pragma once

#include "app/Utils/Preference.h"

#include <array>

/// What the content area shows. Stored: the values are fixed.
enum class ContentViewType { Thumbnail = 0, List = 1, Hybrid = 2, Play = 3, Map = 4, None = 5 };

/// The fixed entries of the sidebar. Stored: the values are fixed.
enum class EventType {
    // The rest count up from here to Trash, 11. Each number is also the index of the entry's key
    // in `eventKey`, so an entry put in the middle would shift the keys of all that follow.
    AllMedia = 0,
    Video,
    Audio,
    Image,
    Document,
    Extra,
    Flagged,
    Map,
    WatchFolder,
    Annotation,
    LastImport,
    Trash
};

/// Every preference of the application. A "mode" is a position in the table beside it.
/// The encoder's settings are in `EncoderPreferences.h`.
namespace preferences {

// The bounds are template arguments because a preference takes its limit as a plain function
// pointer, which can't carry values of its own. `Lowest` must not exceed `Highest`. With 0 and 2,
// a stored 7 reads as 2.
template <int Lowest, int Highest>
int clamped(int value)
{
    return std::clamp(value, Lowest, Highest);
}

// The application and its libraries.
inline const Preference<bool> isFirstExecution{"PREF_IS_FIRST_EXECUTION", true};
// Has no limit, so a stored number comes back as it is.
inline const Preference<int> servicePort{"PREF_SERVICE_PORT", 38317};
inline const Preference<QString> currentLibraryID{"PREF_LIBRARY_CURRENT"};
inline const Preference<QStringList> recentLibraryPaths{"PREF_LIBRARY_RECENT_PATHS"};
inline const Preference<QVariantList> recentCorvixServerList{"PREF_RECENT_CORVIX_SERVER_LIST"};
// The limit also holds on reading: a 0 in the settings file comes back as 1.
inline const Preference<int> notificationInterval{"PREF_NOTIFICATION_INTERVAL", 10, clamped<1, 86400>}; ///< Seconds.
inline const Preference<int> removeCachedThumbnailImagesAfterDays{"PREF_REMOVE_THUMBNAIL_AFTER_DAYS", 30};
// In the shared store, unlike its neighbours, so other processes can read it. It gives 0 while
// neither the store nor the profile has a value.
inline const SharedPreference<int> databaseBackupIntervalHours{"db_backup_interval_hours"};

// Searching.
inline constexpr std::array kPageSizes{50, 100, 200, 500, 1000, 5000};
// Position 1, 100 items. What is stored is the position, so reordering the table, or adding to it
// anywhere but at the end, would change the meaning of saved settings.
inline const Preference<int> searchItemsCountForPageMode{"PREF_SEARCH_COUNT_FOR_PAGE", 1};
int searchItemsCountForPage();

inline constexpr std::array kLastImportDays{1, 3, 7, 10, 14};
// Position 3, which is 10 days.
inline const Preference<int> searchLastImportDaysAgoMode{"PREF_SEARCH_LAST_IMPORT_DAYS_AGO", 3};
int searchLastImportDaysAgo();

inline const Preference<bool> searchRecursiveMode{"PREF_SEARCH_RECURSIVE_MODE", true};
inline const Preference<bool> searchAnnotationMode{"PREF_SEARCH_ANNOTATION_MODE"};
inline const Preference<bool> searchFCPXAnnotationMode{"PREF_SEARCH_FCPX_ANNOTATION_MODE"};
inline const Preference<QVariantMap> searchAssetTypeOption{"PREF_SEARCH_OPTION_ASSET_TYPE"};
inline const Preference<bool> searchBySourcePath{"PREF_SEARCH_BY_SOURCE_PATH", true};

/// From the key path of a field to whether search terms are matched against it.
inline const Preference<QVariantMap> storedSearchFieldKeys{"PREF_SEARCH_FIELD_KEYS"};

/// The same, with "importfrompath" while `searchBySourcePath` is on.
QVariantMap searchFieldKeys();

inline const Preference<QStringList> sortFieldList{"PREF_SEARCH_SORT_FIELD_LIST",
                                                   {"name", "fileext", "createdate", "importdate"}};
// One of the fields in the default list above. Nothing checks a stored name against that list.
inline const Preference<QString> sortFieldName{"PREF_SEARCH_SORT_FIELD", "importdate"};
// Off unless set, so the default order is by import date, descending.
inline const Preference<bool> sortAscending{"PREF_SEARCH_SORT_ASCENDING"};

// The sidebar.
inline const Preference<QVariantMap> sidebarAutosaveItems{"PREF_SIDEBAR_AUTO_SAVE"};
// From the key that `eventKey` gives to whether the entry shows. A missing key counts as shown, so
// an empty map hides nothing.
inline const Preference<QVariantMap> sidebarEventShowHide{"PREF_SIDEBAR_EVENT_SHOW_HIDE"};
QString eventKey(EventType type); ///< "allmedia", "video" and so on.
bool showEventInSidebar(EventType type);
// Stores the flag for any entry, but `showEventInSidebar` ignores it for AllMedia and Trash.
void setShowEventInSidebar(EventType type, bool show);

// The browser.
inline const Preference<ContentViewType> contentViewType{"PREF_CONTENT_VIEW_TYPE"};
// No limit here, unlike the volume below, so the reader gets whatever number was stored.
inline const Preference<double> thumbnailZoomValue{"PREF_THUMBNAIL_ZOOMVALUE", 0.4};
inline const Preference<int> quicklookVideoMode{"PREF_QUICKLOOK_VIDEO_MODE"}; ///< Not 0: show the preview movie.
inline const Preference<QVariantList> listViewColumnInformations{"PREF_LISTVIEW_COLUMN_INFORMATIONS"};
inline const Preference<int> mapType{"PREF_MAP_TYPE"};
inline const Preference<int> selectedMetaGroupIndex{"PREF_META_SELECTED_METAGROUP_INDEX"};

// The players.
inline const Preference<double> audioVolume{"PREF_PLAY_AUDIO_VOLUME", 1.0,
                                            [](double volume) { return std::clamp(volume, 0.0, 1.0); }};
inline const Preference<bool> audioMuted{"PREF_PLAY_AUDIO_MUTED"};
// Three modes, 0 to 2. A stored number beyond them reads as the nearest one, so a 5 gives 2.
inline const Preference<int> videoPlayerTimeDisplayMode{"PREF_PLAY_VIDEO_TIME_DISPLAY_MODE", 0, clamped<0, 2>};
inline const Preference<int> audioPlayerTimeDisplayMode{"PREF_PLAY_AUDIO_TIME_DISPLAY_MODE", 0, clamped<0, 2>};
inline const Preference<bool> continuousPlayback{"PREF_WANT_PLAY_CONTINUOUS"};
inline const Preference<bool> displayTimecodeViewer{"PREF_DISPLAY_TIMECODE_VIEWER"};
/// Where the small floating windows were last left, by their names: "x y width height".
inline const Preference<QVariantMap> floatingWindowFrames{"PREF_FLOATING_WINDOW_FRAMES"};

// Annotations and tags.
inline const Preference<bool> playAnnotation{"PREF_WANT_PLAY_ANNOTATION"};
// This and the other switches with `true` are on until the user turns them off; a missing fallback
// would mean off.
inline const Preference<bool> showAnnotationOverlay{"PREF_ANNOTATION_SHOW_OVERLAY", true};
inline const Preference<bool> showAnnotationMarker{"PREF_ANNOTATION_SHOW_MARKER", true};
inline const Preference<bool> showAnnotationKeyword{"PREF_ANNOTATION_SHOW_KEYWORD", true};
inline const Preference<bool> showAnnotationFavorite{"PREF_ANNOTATION_SHOW_FAVORITE", true};
inline const Preference<int> annotationMessageAlign{"PREF_ANNOTATION_MESSAGE_ALIGN", 1, clamped<0, 1>}; ///< 1: centre.
inline const Preference<bool> annotationMarkerFilter{"PREF_ANNOTATION_MARKER_FILTER", true};
inline const Preference<bool> annotationKeywordFilter{"PREF_ANNOTATION_KEYWORD_FILTER", true};
inline const Preference<bool> annotationFavoriteFilter{"PREF_ANNOTATION_FAVORITE_FILTER", true};
inline const Preference<int> annotationColorFilter{"PREF_ANNOTATION_COLOR_FILTER"};
inline const Preference<QVariantMap> keywordStrings{"PREF_ANNOTATION_KEYWORD_STRINGS"}; ///< Under "1" to "9".
inline const Preference<QString> tagsString{"PREF_TAGS_STRING"};                        ///< Separated by commas.
inline const Preference<bool> autoAddNewTag{"PREF_TAGS_AUTO_ADD_NEW", true};

// Importing.
inline const Preference<int> importMode{"PREF_IMPORT_MODE", 0, clamped<0, 1>};
inline const Preference<bool> storeTo{"PREF_IMPORT_STORE_TO"};
inline const Preference<QString> storeToPath{"PREF_IMPORT_STORE_TO_PATH"};
inline const Preference<bool> tagsFromFolders{"PREF_TAGS_FROM_FOLDERS"};
inline const Preference<bool> checkDoNotImportDuplicatedMedia{"PREF_IMPORT_CHECK_DONOT_IMPORT_DUPLICATED"};
inline const Preference<QString> recentImportProjectID{"PREF_RECENT_IMPORT_PROJECT_ID"};
inline const Preference<bool> doNotShowImportCompleted{"PREF_LIBRARY_DONOTSHOW_IMPORT_COMPLETED"};

// Live folders, watch folders and workflows.
inline const Preference<double> autoScanLiveFolderPeriod{"PREF_SCAN_LIVEFOLDER_PERIOD"}; ///< Seconds; 0 is never.
inline const Preference<bool> importLiveFolderAssetAnnotationFromTVPXML{"PREF_LIVEFOLDER_ASSET_IMPORT_WITH_TVPXML"};
inline const Preference<QStringList> recentWatchFolderPaths{"PREF_WATCH_FOLDER_RECENT_PATHS"};
inline const Preference<QString> recentWatchFolderStoreToPath{"PREF_WATCH_FOLDER_STORE_TO_PATH"};

inline constexpr std::array kWatchFolderSeconds{5, 10, 20, 30};
// Position 1, which is 10 seconds.
inline const Preference<int> watchFolderIntervalsMode{"PREF_WATCH_FOLDER_INTERVAL", 1};
int watchFolderIntervals();

// These three are shared as well, and off while nothing is stored.
inline const SharedPreference<bool> runWorkflowForFCPX{"run_workflow_fcpx"};
inline const SharedPreference<bool> runWorkflowForWatchFolder{"run_workflow_watchfolder"};
inline const SharedPreference<bool> runWorkflowForRemote{"run_workflow_remote_trovanepro"};

// Editors, sharing and downloads.
inline const Preference<QString> fcpxXMLVersion{
    "PREF_FCPX_XML_VERSION", "1.6", [](QString version) { return version == "1.5" ? version : QString("1.6"); }};
inline const Preference<QString> hiResReplaceEventName{"PREF_FCPX_HIRES_REPLACE_EVENT_NAME", "TrovaneDesk"};

inline constexpr std::array kFrameIOQueueSizes{1, 3, 5, 10};
// Position 2, a queue of 5.
inline const Preference<int> frameIOUploadQueueSizeMode{"PREF_FRAMEIO_QUEUESIZE_MODE", 2};
int frameIOUploadQueueSize();

// Empty until a folder is chosen, so code that needs a usable path calls `downloadPath` instead.
// Its `changed` is what keeps a displayed folder up to date.
inline const Preference<QString> chosenDownloadPath{"PREF_DOWNLOAD_PATH"};

/// The chosen folder, else the user's Downloads folder.
QString downloadPath();

} // namespace preferences
