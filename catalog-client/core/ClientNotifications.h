#pragma once

#include "catalog-client/core/Models.h"
#include "platform/Notification.h"

namespace client {

// What went wrong with a request (see `DXCorvixUtil::sendNotificationWithError`). Each carries the library's database
// name, which is empty when the request named no library.
inline Notification<QString> DXLibraryDBErrorNotification;
inline Notification<QString> DXLibraryNoAuthorityNotification;
inline Notification<QString> DXLibraryDBNotFoundNotification;
inline Notification<QString> DXLibraryAuthFailedNotification;
/// The server pauses this user's tries after too many wrong passwords (see `isTooManyPasswordTries`).
inline Notification<QString> DXLibraryTooManyPasswordsNotification;
inline Notification<QString> DXLibraryNotSharedNotification;
inline Notification<QString> DXLibraryCannotConnectToHostNotification;
inline Notification<QString> DXNetworkLibraryAlreadyLoginNotification;
inline Notification<QString> DXNetwokLibraryExceedSessionCountNotification;
inline Notification<QString> DXClientNeedUpdateNotification;

/// A refresh reached the network library of this database name.
inline Notification<QString> DXNetworkLibraryStatusOnNotification;

/// The database process of a local library changed state: the database name, and the server's state number.
inline Notification<QString, int> DXLibraryDBDidChangeStatusNotification;

/// With a database name and how much of the indexes that it lacked the catalog server has made, from 0 to 1.
inline Notification<QString, double> DXLibraryDBIndexingNotification;

// The local server's registry changed. Each carries the registry entries concerned.
inline Notification<QVariantList> DXLibraryCreateNotification;
inline Notification<QVariantList> DXLibraryUpdateNotification;
inline Notification<QVariantList> DXLibraryDidDeleteNotification;

/// Someone asks for a scan of a live folder: the folder, and one file's name (empty for all of it).
inline Notification<LiveFolderPtr, QString> DXLiveFolderManualScanNotification;

} // namespace client
