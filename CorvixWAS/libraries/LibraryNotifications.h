#pragma once

#include "CorvixWAS/libraries/DXMongo.h"
#include "platform/Notification.h"

/// What happens in the registry of libraries. The service relays each to its client.
namespace server {

inline Notification<> DXLibraryManagerDidLoadNotification;

/// With the new entries.
inline Notification<QVariantList> DXLibraryManagerLibraryDidCreateNotification;

/// With a {"dbname"} for each library removed.
inline Notification<QVariantList> DXLibraryManagerLibraryDidDeleteNotification;

/// With the library's database name.
inline Notification<QString, DatabaseStatus> DXLibraryManagerDatabaseDidChangeStatusNotification;

} // namespace server
