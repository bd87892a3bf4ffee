#pragma once

#include "CorvixWAS/frontend/Request.h"
#include "service-links/request/ResponseEnvelope.h"

/// Where clients send and fetch media. The bytes themselves pass through the upload and download services.
namespace server::DXAssetManager {

/// Makes a fresh dated folder for masters, thumbnails and previews, and tells where to upload into it.
ResponseEnvelope responseForGetUploadPathWithConnection(const Request& request);

/// Where to upload a replacement for the first item's "thumbnailpath" or "previewpath".
ResponseEnvelope responseForGetUploadThumbnailWithConnection(const Request& request);
ResponseEnvelope responseForGetUploadPreviewWithConnection(const Request& request);

/// Where to fetch each item's "masterpath" or "previewpath". The addresses have no scheme and are not percent-encoded.
ResponseEnvelope responseForGetDownloadURLWithConnection(const Request& request);
ResponseEnvelope responseForGetPreviewURLWithConnection(const Request& request);

/// Whether the requestor may have references made to the items' paths, and which of those are missing here.
ResponseEnvelope responseForGetPathAccessibilityWithConnection(const Request& request);

} // namespace server::DXAssetManager
