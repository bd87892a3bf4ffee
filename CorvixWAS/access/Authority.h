#pragma once

#include "CorvixWAS/access/DXUser.h"
#include "CorvixWAS/access/LibraryEntry.h"

/// Who may do what with a library. The REST, upload and download servers all decide here.
/// Refusals are catalog errors; administrators are never refused.
namespace server::authority {

/// The library must be one of the user's (else 4) and shared (else 27).
Result<> checkReach(const DXUser& user, const LibraryEntry& library);

/// Creating and uploading assets needs an uploadable library (else 32).
Result<> checkUpload(const DXUser& user, const LibraryEntry& library);

/// Changing and deleting assets and annotations needs an editable library (else 33).
Result<> checkEdit(const DXUser& user, const LibraryEntry& library);

/// Media files need no login, so those of a library that is not shared go only to this computer.
bool mayFetchMedia(const QString& peerAddress, const LibraryEntry& library);

} // namespace server::authority
