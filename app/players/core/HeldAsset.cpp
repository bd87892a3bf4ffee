/*
 * Decides whether a player must load an asset again, first by its id and then by the file details
 * noted at the last load.
 */
#include "app/players/core/HeldAsset.h"

#include "catalog-client/core/DXAsset.h"

namespace {

/// What of a record says which files there are to play.
QStringList filesNamedBy(const client::AssetPtr& asset)
{
    if (!asset)
        return {};
    return {asset->masterPath(), asset->previewPath(), QString::number(asset->hasPreview()),
            QString::number(int(asset->importStatus())), QString::number(int(asset->importType()))};
}

} // namespace

bool isSameAsset(const client::AssetPtr& first, const client::AssetPtr& second)
{
    return first == second || (first && second && first->id() == second->id());
}

bool HeldAsset::hold(const client::AssetPtr& asset, bool isShown)
{
    const bool isSame = isSameAsset(std::exchange(m_asset, asset), asset);
    if (isSame && (isShown || filesNamedBy(asset) == m_loadedFiles))
        return false;
    // Not updated when the answer is false, so a change that arrives while the asset is shown
    // still counts later.
    m_loadedFiles = filesNamedBy(asset);
    return true;
}
