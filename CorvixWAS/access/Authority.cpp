/*
 * Each check weighs the user's rights against the library's flags and gives an empty result or one
 * catalog error. The checks don't call one another: checkUpload and checkEdit say nothing of
 * whether the library is the user's or shared.
 */
#include "CorvixWAS/access/Authority.h"

#include "platform/Machine.h"
#include "service-links/request/ErrorCodes.h"

namespace server::authority {

Result<> checkReach(const DXUser& user, const LibraryEntry& library)
{
    if (user.isAdministrator())
        return {};
    // Membership comes before sharing, so for a library that is neither the user's nor shared the
    // answer is ErrorCodeNoAuthority.
    if (!user.libraries.contains(library.dbName))
        return corvixError(ErrorCodeNoAuthority);
    if (!library.isShared)
        return corvixError(ErrorCodeNotSharedLibrary);
    return {};
}

Result<> checkUpload(const DXUser& user, const LibraryEntry& library)
{
    if (!user.isAdministrator() && !library.isUploadable)
        return corvixError(ErrorCodeNotCreatableLibrary);
    return {};
}

Result<> checkEdit(const DXUser& user, const LibraryEntry& library)
{
    if (!user.isAdministrator() && !library.isEditable)
        return corvixError(ErrorCodeNotEditableLibrary);
    return {};
}

bool mayFetchMedia(const QString& peerAddress, const LibraryEntry& library)
{
    // The package folder of a network library names a place on another computer.
    return library.isLocal() && (library.isShared || machine::isLoopbackAddress(peerAddress));
}

} // namespace server::authority
