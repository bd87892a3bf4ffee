#pragma once

#include "catalog-client/core/AssetTypes.h"
#include "catalog-client/core/DXDuplicateStatusItem.h"
#include "catalog-client/core/Models.h"
#include "platform/Result.h"

class QObject;

namespace client {

/// The key of an error's details that lists the IDs of the assets which a batch did not change.
inline const QString kFailAssetsKey = QStringLiteral("failAssets");

/// Changes many assets of a library in one request: `AssetOperations(library).moveAssetsToTrash(assets, this, done)`.
/// It is a light handle that may go out of scope while its work runs.
///
/// Only the assets that the server confirms are changed in memory; if there are others, the operation fails and lists
/// them under `kFailAssetsKey`. The forms with a `context` run in the background, one after another in the order of
/// the calls, and complete on the main thread; the others wait for the server.
/// Deleting for good is `AssetDeletion`'s job, and reviews are `AssetReviews`'.
class AssetOperations {
public:
    explicit AssetOperations(LibraryPtr library) : m_library(std::move(library)) {}

    /// Moves into a project or group, and out of the trash.
    Result<> moveAssets(const AssetList& assets, const ProjectPtr& toProject) const;
    void moveAssets(const AssetList& assets, const ProjectPtr& toProject, const QObject* context,
                    Completion<> completion) const;

    /// Assets of live folders and Final Cut Pro libraries leave their project instead.
    Result<> moveAssetsToTrash(const AssetList& assets) const;
    void moveAssetsToTrash(const AssetList& assets, const QObject* context, Completion<> completion) const;

    /// Assets whose project is gone stay in the trash, and count as failed.
    Result<> restoreAssets(const AssetList& assets) const;
    void restoreAssets(const AssetList& assets, const QObject* context, Completion<> completion) const;

    /// Stores the same values in every asset. Of nested dictionaries only the given leaves change.
    Result<> updateAssets(const AssetList& assets, const QVariantMap& metaDictionary) const;
    void updateAssets(const AssetList& assets, const QVariantMap& metaDictionary, const QObject* context,
                      Completion<> completion) const;

    /// Stores in each asset the values at its own index.
    Result<> updateAssets(const AssetList& assets, const QList<QVariantMap>& metaDictArray) const;
    void updateAssets(const AssetList& assets, const QList<QVariantMap>& metaDictArray, const QObject* context,
                      Completion<> completion) const;

    /// Changes a list of each asset's record, such as its "tags", as the catalog holds it at that moment: `edit` gets
    /// the stored list and gives the new one. What others added or removed since the asset was read stays so.
    Result<> editList(const AssetList& assets, const QString& key,
                      const std::function<QStringList(QStringList)>& edit) const;
    void editList(const AssetList& assets, const QString& key, std::function<QStringList(QStringList)> edit,
                  const QObject* context, Completion<> completion) const;

    void updateAssetsColor(const AssetList& assets, ColorLabel color, const QObject* context,
                           Completion<> completion) const;
    void updateAssetsRating(const AssetList& assets, int rating, const QObject* context, Completion<> completion) const;
    void updateAssetsFlagged(const AssetList& assets, bool flagged, const QObject* context,
                             Completion<> completion) const;

    /// Gives the new assets at once, maybe fewer than asked for; their media are copied afterwards.
    Result<AssetList> createDuplicateAssetsWithIDs(const QStringList& originIDs) const;
    void createDuplicateAssetsWithIDs(const QStringList& originIDs, const QObject* context,
                                      Completion<AssetList> completion) const;

    Result<QList<DXDuplicateStatusItem>> duplicateStatusItemsWithIDs(const QStringList& duplicateIDs) const;
    void duplicateStatusItemsWithIDs(const QStringList& duplicateIDs, const QObject* context,
                                     Completion<QList<DXDuplicateStatusItem>> completion) const;

    /// Cancels and forgets the job that copies a duplicate's media.
    Result<> deleteDuplicateAssetWithID(const QString& duplicateID) const;

private:
    LibraryPtr m_library;
};

/// The IDs that a failed batch lists under `kFailAssetsKey`.
inline QStringList failedAssetIDs(const Error& error)
{
    return error.details.value(kFailAssetsKey).toStringList();
}

/// The "_id" of the last of a reply's "items"; empty when there is none.
QString extractAssetIDWithResponse(const QVariantMap& reply);

} // namespace client
