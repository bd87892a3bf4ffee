/*
 * Gives each kind of dragged object its own format name, so that a drop target can tell from the
 * MIME data what is coming before it reads any of it. Source and target must use the same
 * constant, since a drag under another name is simply not recognised. `fcpxmlFile` covers the
 * drags that carry a file path instead of one of these formats.
 */
#pragma once

#include <QString>

class QMimeData;

/// The formats of drags and of the clipboard.
namespace pasteboard {

inline const QString kAsset = QStringLiteral("com.ondrix.corvix.drag.asset");
inline const QString kLiveFolderAsset = QStringLiteral("com.ondrix.corvix.drag.livefolder.asset");
inline const QString kFCPXLibraryAsset = QStringLiteral("com.ondrix.corvix.drag.fcpx.library.asset");
inline const QString kProject = QStringLiteral("com.ondrix.corvix.drag.project");
inline const QString kGroup = QStringLiteral("com.ondrix.corvix.drag.group");
inline const QString kFCPXLibrary = QStringLiteral("com.ondrix.corvix.drag.fcpx.library");
inline const QString kFCPXEvent = QStringLiteral("com.ondrix.corvix.drag.fcpx.event");
inline const QString kFCPXMulticam = QStringLiteral("com.ondrix.corvix.drag.fcpx.multicam");
inline const QString kSmartMediaBox = QStringLiteral("com.ondrix.corvix.drag.smartmediabox");
inline const QString kMetadata = QStringLiteral("com.ondrix.corvix.drag.metadata");
inline const QString kWorkflow = QStringLiteral("com.ondrix.corvix.drag.workflow");
inline const QString kUser = QStringLiteral("com.ondrix.corvix.drag.user");
inline const QString kColumnItem = QStringLiteral("com.ondrix.corvix.drag.columnitem");
inline const QString kAnnotation = QStringLiteral("com.ondrix.annotation");
// Not one of the program's own names but the format of FCPXML on the pasteboard, so its spelling
// can't be changed here.
inline const QString kFCPXML = QStringLiteral("com.apple.finalcutpro.xml");

// Ignores case, so "Cut.FCPXML" counts too.
bool isFCPXMLPath(const QString& path);

/// The FCPXML file that is being dragged by itself; empty for any other drag.
QString fcpxmlFile(const QMimeData& data);

} // namespace pasteboard
