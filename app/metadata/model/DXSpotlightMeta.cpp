/*
 * Collects a file's attributes, MIME type and tags, leaving type and tags unread when the
 * attributes can't be had.
 */
#include "app/metadata/model/DXSpotlightMeta.h"

#include "platform/FileTags.h"

DXSpotlightMeta DXSpotlightMeta::spotlightMetaWithPath(const QString& path)
{
    const auto attributes = files::attributes(path);
    if (!attributes)
        return {path, std::nullopt};
    return {path, Item{QMimeDatabase().mimeTypeForFile(path).name(), files::tags(path), *attributes}};
}
