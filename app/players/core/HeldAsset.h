#pragma once

#include "catalog-client/core/Models.h"

/// The asset that a player holds, and what its record named of its files when the player loaded it. The same asset is
/// loaded again only while nothing of it is shown and its record, read again or completed in place, names other files:
/// a duplicate is listed before its copy is made, and a preview or a relinked master may arrive from another client.
class HeldAsset {
public:
    const client::AssetPtr& get() const { return m_asset; }

    /// Holds it, and says whether the player must load it: another asset, or the same asset while `isShown` is false
    /// and its record names other files than when it was loaded. Null is loaded when it replaces an asset.
    bool hold(const client::AssetPtr& asset, bool isShown);

private:
    client::AssetPtr m_asset;
    QStringList m_loadedFiles;
};

/// Whether both are records of one asset, or both are null.
bool isSameAsset(const client::AssetPtr& first, const client::AssetPtr& second);
