/*
 * Chooses the reader for each kind of fact about a media file and passes its answer on; RED clips
 * are told apart by their path before anything is opened.
 */
#include "metadata-kit/DXMetadataExtractor.h"

#include "metadata-kit/DXMediaInfo.h"
#include "metadata-kit/SidecarMetaKit.h"
#include "service-links/red-clip/DXR3DClip.h"

std::optional<QVariantMap> DXMetadataExtractor::XMPFromFile(const QString& path)
{
    return SidecarMetaKit::metaWithMediaPath(path);
}

std::optional<QVariantMap> DXMetadataExtractor::mediaInfoFromFile(const QString& path)
{
    return DXMediaInfo::infoWithMediaPath(path, filetypes::typeOfPath(path));
}

std::optional<QVariantMap> DXMetadataExtractor::redMediaInfoFromFile(const QString& path)
{
    if (!DXR3DClip::isClipPath(path))
        return std::nullopt;
    const std::optional<DXR3DClip> clip = DXR3DClip::clipWithFile(path);
    const std::optional<QVariantMap> info = clip ? clip->mediaInfo() : std::nullopt;
    // The empty map also covers a clip that opens but yields no media info; its "red" part is then
    // left out too.
    return info ? QVariantMap{{"red", clip->metadata()}, {"mediainfo", *info}} : QVariantMap();
}

std::optional<QVariantMap> DXMetadataExtractor::mediaInfoForFCPXFromFile(const QString& path)
{
    if (!DXR3DClip::isClipPath(path))
        return DXMediaInfo::mediaInfoForFCPXWithPath(path);
    const std::optional<DXR3DClip> clip = DXR3DClip::clipWithFile(path);
    // There is no fallback to `DXMediaInfo` for a clip that fails to open.
    return clip ? clip->mediaInfoForFCPX() : std::nullopt;
}
