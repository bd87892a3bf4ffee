#pragma once

#include "catalog-client/core/Models.h"

#include <QUrl>

/// Where the players find an asset of the open library; an empty URL when nowhere. They look at the disk and may ask
/// the server, so call them in the background.
namespace sources {

/// The preview movie: in the package when this computer reaches that, else at the server.
QUrl videoPreview(const client::AssetPtr& asset);

/// The master, unless it is a RED clip, which can't be played.
QUrl videoMaster(const client::AssetPtr& asset);

/// The master at its address, else on the mounted volume.
QUrl sound(const client::AssetPtr& asset);

/// The master as a file, if it is uncompressed: only those get a waveform.
QString waveformPath(const client::AssetPtr& asset);

} // namespace sources
