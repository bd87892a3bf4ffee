#include "CorvixWAS/duplicates/DuplicateNames.h"

#include "platform/Files.h"
#include "platform/Paths.h"

namespace server {
namespace {

/// A name split before its final word "copy" or "copy N".
struct MarkedName {
    QString head; ///< With the blank that parts it from the mark.
    QString mark; ///< Empty for a name that has none.
};

MarkedName splitAtMark(const QString& name)
{
    static const QRegularExpression mark(QStringLiteral(R"(\bcopy( [0-9]+)?\z)"),
                                         QRegularExpression::CaseInsensitiveOption |
                                             QRegularExpression::UseUnicodePropertiesOption);
    const QRegularExpressionMatch match = mark.match(name);
    if (!match.hasMatch())
        return {name + u' ', {}};
    return {name.left(match.capturedStart()), match.captured()};
}

/// A file without an extension gets copies that end in a full stop.
QString stemOf(const QString& fileName)
{
    return fileName.endsWith(u'.') ? fileName.chopped(1) : paths::stem(fileName);
}

} // namespace

QString availableDuplicateFileNameWithPath(const QString& folder, const QString& fileName,
                                           const std::function<bool(const QString&)>& isClaimed)
{
    const MarkedName name = splitAtMark(stemOf(fileName));
    const QString extension = paths::extension(fileName);

    QString candidate = fileName;
    int number = name.mark.isEmpty() ? 1 : 2;
    while (files::isOccupied(paths::join(folder, candidate)) || (isClaimed && isClaimed(candidate))) {
        const QString mark = number == 1 ? QStringLiteral("copy") : QStringLiteral("copy %1").arg(number);
        candidate = name.head + mark + u'.' + extension;
        ++number;
    }
    return candidate;
}

QString availableAssetNameWithMasterFilePath(const QString& fileName, const QString& originAssetName)
{
    const QString mark = splitAtMark(stemOf(fileName)).mark;
    return mark.isEmpty() ? originAssetName + " copy" : splitAtMark(originAssetName).head + mark;
}

} // namespace server
