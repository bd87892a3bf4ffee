#pragma once

#include "catalog-client/core/Models.h"
#include "platform/Result.h"

#include <vector>

class QObject;

namespace client {

class MediaAhead;

/// Catalogs files of a live folder or sub-folder where they lie. A light handle, like `ProjectImport`; several
/// threads may import at once.
class LiveFolderImport {
public:
    explicit LiveFolderImport(LiveFolderPtr folder) : m_folder(std::move(folder)) {}

    /// `metaData` is laid over the record's own values. Each of `annotations` needs "startframe", "duration",
    /// "starttimecode", "endtimecode", "durationtimecode" and "comment", and may have "note", "colorlabel" and
    /// "markertype"; those that can't be stored don't fail the import. A scan of many files may have had them read
    /// by `ahead`: see `MediaAhead::forPackage`.
    Result<AssetPtr> importWithPath(const QString& path, const QVariantMap& metaData = {},
                                    const QList<QVariantMap>& annotations = {}, MediaAhead* ahead = nullptr) const;
    void importWithPath(const QString& path, const QVariantMap& metaData, const QList<QVariantMap>& annotations,
                        const QObject* context, Completion<AssetPtr> completion) const;

    /// One file of `importAll`.
    struct File {
        QString path;
        QVariantMap metaData;
        QList<QVariantMap> annotations;
    };

    /// The same for several files of this folder, whose records are stored in one request: the outcome of each, in
    /// their order.
    std::vector<Result<AssetPtr>> importAll(const QList<File>& files, MediaAhead* ahead = nullptr) const;

private:
    LiveFolderPtr m_folder;
};

} // namespace client
