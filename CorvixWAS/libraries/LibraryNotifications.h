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

/// With the library's database name and how much of its missing indexes are made, from 0 to 1.
inline Notification<QString, double> DXLibraryManagerDatabaseIndexingNotification;

} // namespace server
