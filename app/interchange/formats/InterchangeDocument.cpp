/*
 * Fills a medium from a catalog asset and writes a document's bytes to disk. Paths, media
 * information and annotations are left for the caller to set.
 */
#include "app/interchange/formats/InterchangeDocument.h"

#include "catalog-client/core/DXAsset.h"
#include "platform/Files.h"

namespace interchange {

Medium Medium::ofAsset(const client::DXAsset& asset)
{
    return {.assetUID = asset.id(),
            .name = asset.name(),
            .fileExtension = asset.fileExtension(),
            .metaData = asset.metaDataDictionary(),
            .keywords = asset.tags()};
}

Result<> InterchangeDocument::writeToFile(const QString& path) const
{
    return files::write(path, data());
}

} // namespace interchange
