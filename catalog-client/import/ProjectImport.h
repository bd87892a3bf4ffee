#pragma once

#include "catalog-client/core/DXAssetFolder.h"
#include "catalog-client/import/ImportBatch.h"

namespace client {

/// Brings files into a project or group: `ProjectImport(project).createAssetsWithImportAssets(batch, {}, this, done)`.
/// It is a light handle that may go out of scope while its work runs. No source file is ever changed or removed.
///
/// The forms with a `context` work in the background and report on the main thread; the others wait.
class ProjectImport {
public:
    explicit ProjectImport(ProjectPtr node) : m_node(std::move(node)) {}

    /// Into a local library. Fails with 10009 without the package or the store-to folder, and with 10005 in a
    /// network library.
    Result<> createAssetsWithImportAssets(const ImportBatch& batch, const ImportOptions& options) const;
    void createAssetsWithImportAssets(ImportBatch batch, ImportOptions options, const QObject* context,
                                      Completion<> completion) const;

    /// Catalogs one file that already lies where it belongs, and so copies nothing. For `ImportType::Copy` that is
    /// the master folder of `assetFolder`; a reference may lie anywhere. The file stays there if the import fails.
    Result<AssetPtr> importAssetWithSourcePath(const QString& path, const DXAssetFolder& assetFolder,
                                               const QVariantMap& metaDict, const ImportOptions& options) const;
    void importAssetWithSourcePath(const QString& path, const DXAssetFolder& assetFolder, const QVariantMap& metaDict,
                                   const ImportOptions& options, const QObject* context,
                                   Completion<AssetPtr> completion) const;

    /// Into a network library: copies go through its mount path, and its server finishes each record. A reference
    /// import fails with 10009 without the store-to folder, and with 10022 when the server is too old.
    Result<> uploadAssetsWithImportAssets(const ImportBatch& batch, const ImportOptions& options) const;
    void uploadAssetsWithImportAssets(ImportBatch batch, ImportOptions options, const QObject* context,
                                      Completion<> completion) const;

    /// Those of the paths that the library's server can't read: all of them when it refuses us (35). A failure
    /// (10022 from a server that is too old) means that none may be counted on.
    Result<QStringList> accessibilityForReferenceFilePaths(const QStringList& paths) const;
    void accessibilityForReferenceFilePaths(const QStringList& paths, const QObject* context,
                                            Completion<QStringList> completion) const;

    /// Whether the library's server answers the version request. It waits.
    bool checkServerVersion() const;

private:
    /// The record whose master is this file of the package's master folders; null when it has none.
    static Result<AssetPtr> recordOfMaster(const LibraryPtr& library, const QString& path);

    ProjectPtr m_node;
};

} // namespace client
