#pragma once

#include <QString>

/// How a RED camera names the files of a clip.
namespace client {

/// What precedes the part number: "A001_C002" for "A001_C002_003.R3D". Empty without a part number.
QString reelNameForREDFileName(const QString& fileName);

/// The path of the clip's first part in its folder; empty when the folder holds none.
QString referenceREDFileFromFolderPath(const QString& folder);

/// Whether the path has the extension of a RED sidecar.
bool isRMDPath(const QString& path);

} // namespace client
