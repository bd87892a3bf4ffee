#pragma once

#include "catalog-client/core/Models.h"
#include "platform/Dispatch.h"
#include "platform/Result.h"

class QObject;

namespace client {

class MediaAhead;

/// A file of a live folder to catalogue, with what its sidecar says of it (see `LiveFolderImport::importWithPath`).
struct LiveFile {
    QString path;
    QVariantMap metaData;
    QList<QVariantMap> annotations;
};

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

    /// Catalogs several files of this folder in order, as one batch whose records are stored several to a request.
    /// `ended` hears of each file in order, with its stored asset or why it failed; `stored` follows whenever the
    /// files that ended since may be written down together (`ImportBatch::storedHandler`). Both run on this thread.
    void importWithPaths(const QList<LiveFile>& files, MediaAhead* ahead, const CancelToken& cancel,
                         const std::function<void(qsizetype, const Result<AssetPtr>&)>& ended,
                         const std::function<void()>& stored) const;

private:
    LiveFolderPtr m_folder;
};

} // namespace client
