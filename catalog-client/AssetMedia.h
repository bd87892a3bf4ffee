#pragma once

#include "catalog-client/core/AssetTypes.h"
#include "catalog-client/core/Models.h"
#include "platform/Result.h"

class QImage;
class QObject;

namespace client {

/// A file's XMP metadata, by namespace. Reads the file.
QVariantMap xmpMetaWithPath(const QString& path);

/// The media information of a video, audio or image file; empty for other types. Reads the file.
QVariantMap mediaInfoWithPath(const QString& path, AssetType type);

/// Makes the image the asset's thumbnail and raises its version in the catalog; `asset` itself keeps the old version.
Result<> uploadThumbnailImage(const AssetPtr& asset, const QImage& image);
void uploadThumbnailImage(const AssetPtr& asset, const QImage& image, const QObject* context, Completion<> completion);

} // namespace client
