#pragma once

#include "app/Utils/Hook.h"
#include "app/interchange/export/ExportPass.h"

#include <QMimeData>

#include <future>

namespace interchange {

/// Provided by the program: the copy on this computer of a network library's asset; empty when there is none.
inline Hook<QString(const QString& assetID)> downloadedPathWithAssetID;

/// What a drag of assets carries: their IDs for our own views, their files for any program, and FCPXML for the editor,
/// which is made only when a receiver asks for it. Holding Shift at that moment also chooses the preview files.
class AssetPasteboard : public QMimeData {
public:
    AssetPasteboard(client::AssetList assets, bool withPreviewFiles, MediaSource source);

    QStringList formats() const override { return m_formats; }

protected:
    QVariant retrieveData(const QString& type, QMetaType preferredType) const override;

private:
    QStringList assetIDs(const QString& type) const;
    /// Starts looking for the files, once: each asset's path, empty where the file is missing.
    std::shared_future<QStringList> existingPaths(MediaChoice choice) const;
    QVariantList fileURLs(MediaChoice choice) const;
    QByteArray fcpxml(MediaChoice choice) const;

    const client::AssetList m_assets;
    const bool m_withPreviewFiles;
    const MediaSource m_source;
    const client::LibraryPtr m_library;
    QStringList m_formats;
    // Receivers ask again and again while the pointer moves.
    mutable std::map<MediaChoice, std::shared_future<QStringList>> m_paths;
    mutable std::map<MediaChoice, QByteArray> m_documents;
};

} // namespace interchange
