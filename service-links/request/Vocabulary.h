/*
 * Gives client and server one spelling for what they exchange or store: file names, HTTP methods,
 * path words, document keys, search operators and ports. Each string is one inline object shared
 * by the program, with its characters built into the binary, so a copy needs no heap allocation.
 * In a request, a method and path words choose the action, and the response keys carry the outcome
 * back. Several constants hold equal text, such as "type", but belong to different documents: an
 * edit to one doesn't reach the others, and a mix-up still compiles.
 */
#pragma once

#include <QString>

// The words that clients and the catalog server exchange. Stored files and peers rely on every letter of them.

// Folder and file names
inline const QString kDXCorvixPathName = QStringLiteral("Corvix");
// Singular and capitalised, unlike the path word "preferences", so neither constant can stand in
// for the other.
inline const QString kDXCorvixPreferencePathName = QStringLiteral("Preference");
inline const QString kDXCorvixDBPathName = QStringLiteral("DB");
inline const QString kDXCorvixUserFileName = QStringLiteral("users.plist");
inline const QString kDXCorvixLocalLibraryFileName = QStringLiteral("localLibrary.plist");
inline const QString kDXCorvixRemoteLibraryFileName = QStringLiteral("networkLibrary.plist");
inline const QString kDXCorvixProjectFileName = QStringLiteral("project.plist");
// File names take the singular, "livefolder" here and "fcpxlibrary" below, where the path words
// take the plural, "livefolders" and "fcpxlibraries". Neither form can be made from the other by
// adding an extension.
inline const QString kDXCorvixLiveFolderFileName = QStringLiteral("livefolder.plist");
inline const QString kDXCorvixFCPXLibraryFileName = QStringLiteral("fcpxlibrary.plist");
inline const QString kDXCorvixCustomMetaFileName = QStringLiteral("customMeta.plist");
inline const QString kDXCorvixBookmarkFileName = QStringLiteral("bookmark.plist");
// The bookmark store's property list keeps its folders as a list under this key. The file's name
// is a separate constant, although it starts with the same word.
inline const QString kDXCorvixBookmark = QStringLiteral("bookmark");
inline const QString kDXCorvixGroupIdentifier = QStringLiteral("com.ondrix.corvix");
inline const QString kDXCorvixLibrary = QStringLiteral("library");
inline const QString kDXDatabasePathName = QStringLiteral("Database");

// HTTP methods
inline const QString kDXCorvixHttpMethodHead = QStringLiteral("HEAD");
inline const QString kDXCorvixHttpMethodGet = QStringLiteral("GET");
inline const QString kDXCorvixHttpMethodPut = QStringLiteral("PUT");
inline const QString kDXCorvixHttpMethodPost = QStringLiteral("POST");
// HTTP method names are case-sensitive, so they stay in capitals. The path word "delete" is
// another constant, and a method compared with it doesn't match.
inline const QString kDXCorvixHttpMethodDelete = QStringLiteral("DELETE");

// Words of REST paths
inline const QString kDXCorvixResourceCorvix = QStringLiteral("corvix");
inline const QString kDXCorvixResourcePreferences = QStringLiteral("preferences");
// The segment after this word names the library: /corvix/libraries/abc/assets/search is a search
// in library abc. The client takes that name from the path and reports it as "dbname". A path
// without this pair, such as /corvix/users/show, gives errors that have no "dbname".
inline const QString kDXCorvixResourceLibraries = QStringLiteral("libraries");
inline const QString kDXCorvixResourceSystem = QStringLiteral("system");
inline const QString kDXCorvixResourcePing = QStringLiteral("ping");
inline const QString kDXCorvixResourceUsers = QStringLiteral("users");
inline const QString kDXCorvixResourceAssets = QStringLiteral("assets");
inline const QString kDXCorvixResourceFiles = QStringLiteral("files");
inline const QString kDXCorvixResourceDelete = QStringLiteral("delete");
inline const QString kDXCorvixResourceUpdate = QStringLiteral("update");
inline const QString kDXCorvixResourceCreate = QStringLiteral("create");
inline const QString kDXCorvixResourceMove = QStringLiteral("move");
inline const QString kDXCorvixResourceExist = QStringLiteral("exist");
inline const QString kDXCorvixResourceShow = QStringLiteral("show");
inline const QString kDXCorvixResourceProjects = QStringLiteral("projects");
inline const QString kDXCorvixResourceThumbnail = QStringLiteral("thumbnail");
inline const QString kDXCorvixResourceMaster = QStringLiteral("master");
inline const QString kDXCorvixResourceLaunch = QStringLiteral("launch");
inline const QString kDXCorvixResourceTerminate = QStringLiteral("terminate");
inline const QString kDXCorvixResourceReload = QStringLiteral("reload");
inline const QString kDXCorvixResourceSearch = QStringLiteral("search");
inline const QString kDXCorvixResourceUpload = QStringLiteral("upload");
inline const QString kDXCorvixResourceDownload = QStringLiteral("download");
inline const QString kDXCorvixResourcePreview = QStringLiteral("preview");
inline const QString kDXCorvixResourceWorkflows = QStringLiteral("workflows");
inline const QString kDXCorvixResourceLogin = QStringLiteral("login");
inline const QString kDXCorvixResourceLogout = QStringLiteral("logout");
inline const QString kDXCorvixResourceAccess = QStringLiteral("access");
inline const QString kDXCorvixResourceVersion = QStringLiteral("version");
inline const QString kDXCorvixResourceCheck = QStringLiteral("check");
inline const QString kDXCorvixResourceItem = QStringLiteral("item");
inline const QString kDXCorvixResourceLiveFolders = QStringLiteral("livefolders");
inline const QString kDXCorvixResourceScan = QStringLiteral("scan");
// Three constants hold "status": this path word, the state in a library's entry and the state of a
// job. Pick the one for the document at hand, since they can change independently.
inline const QString kDXCorvixResourceStatus = QStringLiteral("status");
inline const QString kDXCorvixResourceFCPXLibraries = QStringLiteral("fcpxlibraries");
inline const QString kDXCorvixResourceComponents = QStringLiteral("components");
inline const QString kDXCorvixResourceTranscoder = QStringLiteral("transcoder");
inline const QString kDXCorvixResourceJob = QStringLiteral("job");
inline const QString kDXCorvixResourceCustomMeta = QStringLiteral("custommeta");
inline const QString kDXCorvixResourceAnnotations = QStringLiteral("annotations");
inline const QString kDXCorvixResourceDistinct = QStringLiteral("distinct");
// The response key has the same text, while the asset key is "duplicated". A lookup in a
// QVariantMap with the wrong one gives an invalid value and no error.
inline const QString kDXCorvixResourceDuplicate = QStringLiteral("duplicate");

// URL query keys
inline const QString kDXCorvixQueryType = QStringLiteral("type");
inline const QString kDXCorvixQueryID = QStringLiteral("id");

// Keys of the user registry
inline const QString kDXCorvixUsers = QStringLiteral("users");
inline const QString kDXCorvixUserPassword = QStringLiteral("password");
inline const QString kDXCorvixUserID = QStringLiteral("id");
inline const QString kDXCorvixUserName = QStringLiteral("name");
inline const QString kDXCorvixUserType = QStringLiteral("type");
inline const QString kDXCorvixUserLibraries = QStringLiteral("libraries");

// Collections, each after its database's name
inline const QString kDXCorvixCollectionAssets = QStringLiteral("corvix.assets");
inline const QString kDXCorvixCollectionAnnotations = QStringLiteral("corvix.annotations");

// Who is who
inline const QString kDXLocalUserID = QStringLiteral("QvvxnusSyiKveunLozx");
/// The credential store keeps the password digest of each catalog user under this service and the user's ID.
inline const QString kDXUserCredentialService = QStringLiteral("com.ondrix.corvix.users");
inline const QString kDXCorvixServiceName = QStringLiteral("com.ondrix.CorvixCatalogService");
inline const QString kDXCorvixServiceErrorDomain = QStringLiteral("DXCorvixServiceErrorDomain");
inline const QString kDXCorvixDBTaskTerminationNotification = QStringLiteral("DXCorvixDBTaskTerminationNotification");
inline const QString kDXClientTypeMac = QStringLiteral("Mac");

// Keys of a library's registry entry
inline const QString kDXLibraryAddress = QStringLiteral("address");
inline const QString kDXLibraryDatabaseName = QStringLiteral("dbname");
inline const QString kDXLibraryDescription = QStringLiteral("desc");
inline const QString kDXLibraryName = QStringLiteral("name");
inline const QString kDXLibraryPackageFolder = QStringLiteral("packagefolder");
inline const QString kDXLibraryPort = QStringLiteral("port");
inline const QString kDXLibraryDatabasePort = QStringLiteral("dbport");
inline const QString kDXLibraryShared = QStringLiteral("shared");
inline const QString kDXLibraryType = QStringLiteral("type");
inline const QString kDXLibraryDatabasePath = QStringLiteral("dbpath");
// An operating system uses process numbers again, so a stored one can come to name an unrelated
// process once the database has ended.
inline const QString kDXLibraryDatabasePID = QStringLiteral("pid");
inline const QString kDXLibraryDatabaseState = QStringLiteral("status");
inline const QString kDXLibraryItems = QStringLiteral("items");

// Keys of the project tree
inline const QString kDXProjectID = QStringLiteral("id");
inline const QString kDXProjectName = QStringLiteral("name");
inline const QString kDXProjectParentID = QStringLiteral("parentid");
inline const QString kDXProjectType = QStringLiteral("type");
// The plain word serves inside the project tree. The response keys say which hash they mean,
// "projecthash", "livefolderhash" or "fcpxlibraryhash", so that several fit in one map.
inline const QString kDXProjectHash = QStringLiteral("hash");
inline const QString kDXProjectFromIndex = QStringLiteral("fromindex");
inline const QString kDXProjectToIndex = QStringLiteral("toindex");

// Keys of an asset document, and of a live-folder scan
inline const QString kDXAssetID = QStringLiteral("_id");
inline const QString kDXAssetOriginID = QStringLiteral("originid");
inline const QString kDXAssetName = QStringLiteral("name");
inline const QString kDXAssetType = QStringLiteral("type");
inline const QString kDXAssetFileExtension = QStringLiteral("fileext");
inline const QString kDXAssetFileSize = QStringLiteral("filesize");
inline const QString kDXAssetCreateDate = QStringLiteral("createdate");
inline const QString kDXAssetImportDate = QStringLiteral("importdate");
inline const QString kDXAssetImportStatus = QStringLiteral("importstatus");
inline const QString kDXAssetModifyDate = QStringLiteral("modifydate");
inline const QString kDXAssetUpdateDate = QStringLiteral("updatedate");
inline const QString kDXAssetTrash = QStringLiteral("trash");
inline const QString kDXAssetGroups = QStringLiteral("groups");
// This key and the next differ by one letter. Reading the wrong one gives an invalid value that
// converts to an empty string or list, so the mistake looks like an asset without a project.
inline const QString kDXAssetProject = QStringLiteral("project");
inline const QString kDXAssetProjects = QStringLiteral("projects");
inline const QString kDXAssetMasterPath = QStringLiteral("masterpath");
inline const QString kDXAssetThumbnailPath = QStringLiteral("thumbnailpath");
inline const QString kDXAssetPreviewPath = QStringLiteral("previewpath");
inline const QString kDXAssetCatalogPath = QStringLiteral("catalogpath");
inline const QString kDXAssetRatings = QStringLiteral("rating");
inline const QString kDXAssetFileName = QStringLiteral("filename");
inline const QString kDXAssetWantReview = QStringLiteral("wantreview");
inline const QString kDXAssetColorLabel = QStringLiteral("colorlabel");
inline const QString kDXAssetFlagged = QStringLiteral("flagged");
inline const QString kDXAssetCatalog = QStringLiteral("hascatalog");
// Lets a reader tell a place at longitude 0 and latitude 0 from no place at all: a missing value
// also converts to 0 in Qt, so the coordinates alone can't show the difference.
inline const QString kDXAssetLocation = QStringLiteral("haslocation");
inline const QString kDXAssetHasPreview = QStringLiteral("haspreview");
inline const QString kDXAssetLongitude = QStringLiteral("longitude");
inline const QString kDXAssetLatitude = QStringLiteral("latitude");
inline const QString kDXAssetMediaInfo = QStringLiteral("mediainfo");
inline const QString kDXAssetImportType = QStringLiteral("importtype");
inline const QString kDXAssetTags = QStringLiteral("tags");
inline const QString kDXAssetImportFromPath = QStringLiteral("importfrompath");
inline const QString kDXAssetDuplicated = QStringLiteral("duplicated");
inline const QString kDXAssetREDMeta = QStringLiteral("red");
inline const QString kDXAssetIsLiveFolder = QStringLiteral("islivefolder");
/// True in the record of a movie, sound or still whose media could not be read when it was imported: the master is
/// kept all the same, and the record names no picture made of it.
inline const QString kDXAssetMediaUnreadable = QStringLiteral("mediaunreadable");
inline const QString kDXLiveFolderID = QStringLiteral("livefolderid");
inline const QString kDXScanFileName = QStringLiteral("scanfilename");

// Keys of a login session
inline const QString kDXSessionUserID = QStringLiteral("userid");
inline const QString kDXSessionUserName = QStringLiteral("username");
inline const QString kDXSessionHost = QStringLiteral("host");
inline const QString kDXSessionDeviceUUID = QStringLiteral("deviceuuid");
inline const QString kDXSessionClientType = QStringLiteral("clienttype");
inline const QString kDXSessionLoginDate = QStringLiteral("logindate");

// Keys of a workflow job
inline const QString kDXJobID = QStringLiteral("jobid");
inline const QString kDXJobAssetID = QStringLiteral("assetid");
inline const QString kDXJobType = QStringLiteral("jobtype");
inline const QString kDXJobStatus = QStringLiteral("status");
inline const QString kDXJobProgress = QStringLiteral("progress");
inline const QString kDXJobSource = QStringLiteral("source");
inline const QString kDXJobDestination = QStringLiteral("destination");
inline const QString kDXJobError = QStringLiteral("error");

// Keys of an annotation document
inline const QString kDXAnnotationID = QStringLiteral("_id");
inline const QString kDXAnnotationStartFrame = QStringLiteral("startframe");
inline const QString kDXAnnotationDuration = QStringLiteral("duration");
inline const QString kDXAnnotationComment = QStringLiteral("comment");
inline const QString kDXAnnotationAssetID = QStringLiteral("assetid");
inline const QString kDXAnnotationCreateDate = QStringLiteral("createdate");
inline const QString kDXAnnotationModifyDate = QStringLiteral("modifydate");

// Keys of a duplicate job's report
inline const QString kDXDuplicateProgress = QStringLiteral("progress");
// Error keys differ by document: a duplicate job's report has "errorcode" and "errormessage", a
// workflow job has "error", and the response envelope has "error" and "message".
inline const QString kDXDuplicateErrorCode = QStringLiteral("errorcode");
inline const QString kDXDuplicateErrorMessage = QStringLiteral("errormessage");
inline const QString kDXDuplicateAssetMeta = QStringLiteral("assetmeta");

// Operator codes of search conditions
inline const QString kDXSearchBeginWith = QStringLiteral("BW");
inline const QString kDXSearchContains = QStringLiteral("CT");
inline const QString kDXSearchEndWith = QStringLiteral("EW");
inline const QString kDXSearchEquals = QStringLiteral("EQ");
// Codes have to be matched whole: "EQ" ends "NEQ", "LT" begins "LTE" and "GT" begins "GTE". A
// startsWith test for "LT" would accept "LTE" too and lose the equal case.
inline const QString kDXSearchNotEquals = QStringLiteral("NEQ");
inline const QString kDXSearchLessThan = QStringLiteral("LT");
inline const QString kDXSearchLessThanEquals = QStringLiteral("LTE");
inline const QString kDXSearchGreatThan = QStringLiteral("GT");
inline const QString kDXSearchGreatThanEquals = QStringLiteral("GTE");
inline const QString kDXSearchBetween = QStringLiteral("BTW");
inline const QString kDXSearchAll = QStringLiteral("ALL");
inline const QString kDXSearchAny = QStringLiteral("ANY");
inline const QString kDXSearchNone = QStringLiteral("NONE");

// The deletion option and the protocol version
inline const QString kDXDeleteOriginal = QStringLiteral("deleteoriginal");
inline const QString kDXVersionInfo = QStringLiteral("version");
// Held as text, and replies carry it as the string "1.71". Neither text order nor decimal order
// ranks versions by their parts: both put "1.100" before "1.71", although 100 is greater than 71.
inline const QString kDXVersionNumber = QStringLiteral("1.71");

// Keys of the response envelope and of request bodies
inline const QString kDXResponseKeyError = QStringLiteral("error");
inline const QString kDXResponseKeyErrorDomain = QStringLiteral("domain");
// Filled in when the sender gives a code without a domain: code 0 gives "OK", and a code without
// words of its own gives a bare description made of the domain and the number.
inline const QString kDXResponseKeyMessage = QStringLiteral("message");
inline const QString kDXResponseKeyMethod = QStringLiteral("method");
// Holds a list even for a single result: one item arrives as a list of one, and an invalid item as
// an empty list with a "total" of 0. A partly failed batch still sends its list, which the client
// then hands on in the details of the error.
inline const QString kDXResponseKeyItems = QStringLiteral("items");
// The client adds this key to a decoded map, from the library in the request's path: a reply that
// holds just hash "h" from library abc arrives with "dbname" abc beside it. For a failure it goes
// into the error's details.
inline const QString kDXResponseKeyDBName = QStringLiteral("dbname");
inline const QString kDXResponseKeyPackageFolder = QStringLiteral("packagefolder");
// Given by the sender and not counted from the items, because a page may hold a part of what was
// found. Without a list the total becomes 0, whatever number was passed with it.
inline const QString kDXResponseKeyTotal = QStringLiteral("total");
inline const QString kDXResponseKeyOffset = QStringLiteral("offset");
inline const QString kDXResponseKeyPage = QStringLiteral("page");
inline const QString kDXResponseKeyLimit = QStringLiteral("limit");
// Left out of the envelope when no failures were given, so a reader has to take a missing key as
// none.
inline const QString kDXResponseKeyFailures = QStringLiteral("failures");
inline const QString kDXResponseKeyQuery = QStringLiteral("query");
inline const QString kDXResponseKeySort = QStringLiteral("sort");
inline const QString kDXResponseKeyFetchFields = QStringLiteral("fetchfields");
inline const QString kDXResponseKeySortField = QStringLiteral("sortfield");
inline const QString kDXResponseKeySortAscending = QStringLiteral("ascending");
inline const QString kDXResponseKeyElapsedTime = QStringLiteral("elapsed");
inline const QString kDXResponseKeyTag = QStringLiteral("tag");
inline const QString kDXResponseKeyURL = QStringLiteral("url");
inline const QString kDXResponseKeyPath = QStringLiteral("path");
inline const QString kDXResponseKeyExist = QStringLiteral("exist");
inline const QString kDXResponseKeyWorkflows = QStringLiteral("workflows");
inline const QString kDXResponseKeyMediaPath = QStringLiteral("mediapath");
inline const QString kDXResponseKeyProjectHash = QStringLiteral("projecthash");
inline const QString kDXResponseKeyLiveFolderHash = QStringLiteral("livefolderhash");
inline const QString kDXResponseKeyFCPXLibraryHash = QStringLiteral("fcpxlibraryhash");
inline const QString kDXResponseKeyDuplicate = QStringLiteral("duplicate");

/// The port of the REST interface unless the user chose another. Uploads use the next one, downloads the one after.
inline constexpr int kDXCorvixDefaultPort = 38317;
// Both offsets are added to the port in use: 38317 gives 38318 for uploads and 38319 for
// downloads, and a chosen 40000 gives 40001 and 40002. The highest port is 65535, so a chosen one
// can't be above 65533 without pushing downloads out of range.
inline constexpr int kDXUploadPortOffset = 1;
inline constexpr int kDXDownloadPortOffset = 2;
