#include "catalog-client/import/RedClipFiles.h"

#include "platform/Files.h"
#include "platform/Paths.h"
#include "service-links/red-clip/DXR3DClip.h"

namespace client {

QString reelNameForREDFileName(const QString& fileName)
{
    const QRegularExpression partNumber("_[0-9]+." + QRegularExpression::escape(paths::extension(fileName)));
    const qsizetype start = fileName.indexOf(partNumber);
    return start < 0 ? QString() : fileName.left(start);
}

QString referenceREDFileFromFolderPath(const QString& folder)
{
    for (const QString& name : files::list(folder).valueOr({})) {
        // Cards that have been in a Mac hold a hidden "._" twin of each file, which would sort first.
        if (!name.startsWith(u'.') && DXR3DClip::isClipPath(name) && !reelNameForREDFileName(name).isEmpty())
            return paths::join(folder, name);
    }
    return {};
}

bool isRMDPath(const QString& path)
{
    return paths::extension(path).toLower() == "rmd";
}

} // namespace client
