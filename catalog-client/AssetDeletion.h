#pragma once

#include "catalog-client/core/Models.h"
#include "platform/Result.h"

namespace client {

/// Removes assets from a library for good, with their jobs, annotations and package files. All forms wait.
/// `wantRemoveOrignalFile` also removes the file that a reference points to.
class AssetDeletion {
public:
    explicit AssetDeletion(LibraryPtr library) : m_library(std::move(library)) {}

    /// An asset without an ID was never stored, and counts as deleted.
    Result<> deleteAsset(const AssetPtr& asset, bool wantRemoveOrignalFile) const;
    /// Many in one request. Those that stay are listed under `kFailAssetsKey`.
    Result<> deleteAssets(const AssetList& assets, bool wantRemoveOrignalFile) const;

    /// Fails when there is no such asset. It leaves the copy job of a duplicate alone.
    Result<> deleteAssetWithID(const QString& assetID, bool wantRemoveOrignalFile) const;

private:
    Result<> deleteRecords(const QStringList& assetIDs, bool wantRemoveOrignalFile) const;

    LibraryPtr m_library;
};

} // namespace client
