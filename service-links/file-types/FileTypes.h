#pragma once

#include <QStringList>
#include <QVariantMap>

/// What kind of media a file holds. Stored as an asset's "type": the values are fixed.
enum class MediaType { Video = 0, Audio = 1, Image = 2, Document = 3, Extra = 4 };

/// The one table of file extensions ("fileext.plist"). Extensions are given without the dot. Any thread.
namespace filetypes {

/// The type of an extension in any case; `Extra` for one that is not listed.
MediaType typeOfExtension(const QString& extension);
MediaType typeOfPath(const QString& path);

/// The kind of file in words, such as "QuickTime movie". Empty unless the extension is listed, in lower case.
QString description(const QString& extension);

/// The extensions of one type, sorted.
QStringList extensions(MediaType type);

/// The table as stored: "Video", "Audio", "Image", "Document" and "Extra", each from extension to description.
const QVariantMap& table();

} // namespace filetypes
