#pragma once

#include <QVariantMap>

/// What a new file brings into the catalog besides itself. The sidecar of "clip.mov" is "clip.tvpxml"; it counts only
/// while the preference for it is on. These read the disk.
namespace livefolders {

inline const QString kSidecarExtension = QStringLiteral("tvpxml");

/// The fields that say which volume a live folder lies on.
QVariantMap volumeMetaData(const QString& liveFolderPath);

/// Those fields, with the file's tags, the kind of an FCPXML file of our own, and its sidecar's values.
QVariantMap metaDataWithPath(const QString& path, QVariantMap volumeMetaData);

QList<QVariantMap> annotationsWithPath(const QString& path);

} // namespace livefolders
