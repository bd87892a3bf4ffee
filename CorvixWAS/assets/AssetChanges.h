#pragma once

#include "CorvixWAS/frontend/Request.h"
#include "service-links/request/ResponseEnvelope.h"

/// Creating, updating and deleting the assets of a request's items.
namespace server::DXAssetManager {

/// Stores documents only; completing the upload reads the media.
ResponseEnvelope responseForCreateAssetsWithConnection(const Request& request);

/// Also mirrors each asset's tags and colour label onto its file.
ResponseEnvelope responseForUpdateAssetsWithConnection(const Request& request);

/// Removes each asset's files in the package, then its document and its annotations. With the query
/// "deleteoriginal=YES" the source file of a reference goes too.
ResponseEnvelope responseForDeleteAssetsWithConnection(const Request& request);

} // namespace server::DXAssetManager
