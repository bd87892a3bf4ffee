/*
 * Picks where an asset is played from: a file on a mounted volume or the address its record gives.
 * Paths on the volume are checked to be files before they are used.
 */
#include "app/players/core/MediaSources.h"

#include "app/Utils/DXAppData.h"
#include "app/browser/search/AssetPresentation.h"
#include "catalog-client/core/DXAsset.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/Paths.h"

namespace sources {
namespace {

QUrl existing(const QString& path)
{
    return files::isFile(path) ? QUrl::fromLocalFile(path) : QUrl();
}

} // namespace

QUrl videoPreview(const client::AssetPtr& asset)
{
    // A local library's address is taken as it is, without asking hasPreview().
    const DXAppData& data = DXAppData::sharedData();
    if (data.isLocalLibrary())
        return asset->previewURL();
    if (!asset->hasPreview())
        return {};
    const QUrl mounted = data.isMountedLibrary() ? existing(presentation::mountPreviewPath(asset)) : QUrl();
    return mounted.isEmpty() ? asset->previewURL() : mounted;
}

QUrl videoMaster(const client::AssetPtr& asset)
{
    const QString path = presentation::mountMasterPath(asset);
    // Lower case first, so that R3D is caught too.
    return paths::extension(path).toLower() == u"r3d" ? QUrl() : existing(path);
}

QUrl sound(const client::AssetPtr& asset)
{
    // The other way round from videoPreview(): the address wins, and the disk is tried only
    // without one.
    const QUrl address = asset->masterURL();
    return address.isEmpty() ? existing(presentation::mountMasterPath(asset)) : address;
}

QString waveformPath(const client::AssetPtr& asset)
{
    // Other extensions return quietly; only a missing file is logged.
    if (!QStringList{"wav", "aiff", "aif"}.contains(asset->fileExtension().toLower()))
        return {};
    const QString path = presentation::mountMasterPath(asset);
    if (files::isFile(path))
        return path;
    logLine("audio waveform path not found : %@", path);
    return {};
}

} // namespace sources
