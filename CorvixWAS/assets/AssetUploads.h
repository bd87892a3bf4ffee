#pragma once

#include "CorvixWAS/frontend/Request.h"
#include "service-links/request/ResponseEnvelope.h"

namespace server::DXAssetManager {

/// Completes assets whose masters are in place: links references, reads the media into the documents, starts the
/// thumbnails and hands the assets to the workflow rules.
ResponseEnvelope responseForUploadAssetsWithConnection(const Request& request);

} // namespace server::DXAssetManager
