#include "CorvixWAS/access/ReferenceAccess.h"

#include "platform/Files.h"
#include "platform/Folders.h"
#include "platform/Paths.h"
#include "service-links/request/DXBookmarkUtil.h"
#include "service-links/request/ErrorCodes.h"

namespace server::authority {
namespace {

bool holdsContainer(const QString& path)
{
    const Result<QString> folder = files::resolved(path);
    return folder && paths::isAtOrBelow(files::resolved(folders::container()).valueOr({}), *folder);
}

bool isGranted(const QString& path)
{
    if (!path.startsWith(u'/') || path.contains(QChar::Null) || holdsContainer(path))
        return false;
    if (!files::exists(path) && paths::hasDotDot(path))
        return false;

    // A missing file is judged by the folder that would hold it, so that no answer tells what exists elsewhere.
    QString nearest = path;
    while (nearest.size() > 1 && !files::isOccupied(nearest))
        nearest = paths::parent(nearest);
    return DXBookmarkUtil::isGrantedToNetworkUsers(nearest);
}

} // namespace

Result<> checkReference(const DXUser& user, const QString& path)
{
    if (user.isLocalAccount() || isGranted(path))
        return {};
    return corvixError(ErrorCodeNoPermissionPath);
}

} // namespace server::authority
