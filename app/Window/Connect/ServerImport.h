#pragma once

#include "catalog-client/core/Models.h"
#include "platform/Result.h"

#include <QVariant>

// What this computer takes over from a server that the user has connected to. Both wait for the disk.

/// Lists the libraries that are new, and gives them back. Network libraries that are listed already take over the
/// name, the description, the address and the credentials.
Result<QList<client::LibraryPtr>> addRemoteLibraries(const QList<client::LibraryPtr>& libraries);

/// Adds the server's custom metadata fields to ours and saves them. A field that we have stays as it is, and a
/// malformed one is skipped.
Result<> mergeCustomMeta(const QVariant& customMeta);
