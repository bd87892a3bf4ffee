#pragma once

#include "app/sharing/frameio/UploadRecords.h"

namespace sharing {

/// Undoes what unfinished uploads left behind: deletes their remote files and takes their IDs off the catalog's assets.
/// It works in the background, and then has the browser redraw its badges.
void removeFrameIOUploadAssets(const UploadList& uploads);

} // namespace sharing
