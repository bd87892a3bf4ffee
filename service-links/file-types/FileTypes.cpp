/*
 * Sorts file extensions into media types by looking them up, in lower case, in five maps cut from
 * a table that is read once from a resource.
 */
#include "service-links/file-types/FileTypes.h"

#include "platform/Paths.h"
#include "platform/PropertyList.h"

namespace filetypes {
namespace {

/// In the order of the types, which is also the order of lookup.
const QList<QVariantMap>& groups()
{
    static const QList<QVariantMap> groups = [] {
        QList<QVariantMap> list;
        // A name missing from the table gives an empty map, so each index still matches its
        // MediaType value.
        for (const char* name : {"Video", "Audio", "Image", "Document", "Extra"})
            list.append(table().value(name).toMap());
        return list;
    }();
    return groups;
}

} // namespace

MediaType typeOfExtension(const QString& extension)
{
    const QString key = extension.toLower();
    // The first match wins: an extension listed under both Video (0) and Audio (1) counts as
    // Video.
    for (int type = 0; type < groups().size(); ++type) {
        if (groups()[type].contains(key))
            return static_cast<MediaType>(type);
    }
    return MediaType::Extra;
}

MediaType typeOfPath(const QString& path)
{
    return typeOfExtension(paths::extension(path));
}

QString description(const QString& extension)
{
    return groups()[static_cast<int>(typeOfExtension(extension))].value(extension).toString();
}

QStringList extensions(MediaType type)
{
    return groups().value(static_cast<int>(type)).keys();
}

const QVariantMap& table()
{
    // An unreadable resource leaves the table empty, so every extension counts as Extra.
    static const QVariantMap table = plist::readMap(QStringLiteral(":/fileext.plist")).valueOr({});
    return table;
}

} // namespace filetypes
