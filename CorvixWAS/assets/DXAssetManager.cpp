/*
 * Routes requests on a library's assets to their handlers. responseWithConnection asks getHandler
 * or postHandler, by HTTP method, for a function that fits the resource path, and wraps that
 * function's envelope in a response. A null handler means that the path or method is not served,
 * which gives noResponse. Reading an asset, listing its workflows and searching are done here; the
 * other handlers come from the included headers.
 */
#include "CorvixWAS/assets/DXAssetManager.h"

#include "CorvixWAS/assets/AssetAddresses.h"
#include "CorvixWAS/assets/AssetChanges.h"
#include "CorvixWAS/assets/AssetUploads.h"
#include "CorvixWAS/assets/DXSearchManager.h"
#include "CorvixWAS/assets/DocumentReply.h"
#include "CorvixWAS/libraries/DXLibrary.h"
#include "service-links/request/Vocabulary.h"
#include "workflow/DXSqlite.h"

namespace server::DXAssetManager {
namespace {

using Handler = ResponseEnvelope (*)(const Request& request);

ResponseEnvelope responseForGetAssetWithConnection(const Request& request)
{
    // The path has a first part here, since getHandler gives no handler for an empty one.
    return documentReply(request.library->assets(), request.resources.first());
}

ResponseEnvelope responseForGetWorkflowsWithConnection(const Request& request)
{
    // One job store serves the libraries together, so the library's database name goes along with
    // the asset's id.
    const auto jobs =
        DXSqlite::sharedInstance().searchWorkflowItemsWithAssetID(request.resources.first(), request.library->dbName());
    return ResponseEnvelope().set(kDXResponseKeyWorkflows, jobs.valueOr({})).addCorvixError(ErrorCodeSuccess);
}

ResponseEnvelope responseForSearch(const Request& request)
{
    const Result<ResponseEnvelope> found = DXSearchManager::searchLibrary(*request.library, kDXCorvixCollectionAssets,
                                                                          request.body.value_or(QVariantMap()));
    // The request's tag is set on a failed search's reply as well as on a successful one.
    ResponseEnvelope reply = found ? *found : ResponseEnvelope().addError(found.error());
    return reply.set(kDXResponseKeyTag, request.value(kDXResponseKeyTag));
}

Handler getHandler(const QStringList& path)
{
    if (path.isEmpty())
        return nullptr;
    // Tested before the path is read as an asset's id, so "upload" in first place is never looked
    // up as an asset.
    if (path.first() == kDXCorvixResourceUpload)
        return responseForGetUploadPathWithConnection;
    // A missing second part reads as an empty string, so an id alone, or one followed by another
    // word, gets the asset itself.
    return path.value(1) == kDXCorvixResourceWorkflows ? responseForGetWorkflowsWithConnection
                                                       : responseForGetAssetWithConnection;
}

Handler postHandler(const QStringList& path)
{
    // Paths of two parts come before the table, which looks at the first part only and would take
    // "preview/upload" for a plain "preview".
    if (path.size() == 2 && path.first() == kDXCorvixResourceThumbnail && path.last() == kDXCorvixResourceUpload)
        return responseForGetUploadThumbnailWithConnection;
    if (path.size() == 2 && path.first() == kDXCorvixResourcePreview)
        return path.last() == kDXCorvixResourceUpload ? responseForGetUploadPreviewWithConnection : nullptr;

    static const QHash<QString, Handler> handlers{
        {kDXCorvixResourceCreate, responseForCreateAssetsWithConnection},
        {kDXCorvixResourceUpdate, responseForUpdateAssetsWithConnection},
        {kDXCorvixResourceDelete, responseForDeleteAssetsWithConnection},
        {kDXCorvixResourceUpload, responseForUploadAssetsWithConnection},
        {kDXCorvixResourceDownload, responseForGetDownloadURLWithConnection},
        {kDXCorvixResourcePreview, responseForGetPreviewURLWithConnection},
        {kDXCorvixResourceSearch, responseForSearch},
        {kDXCorvixResourceAccess, responseForGetPathAccessibilityWithConnection}};
    // An empty path means create. An unknown word yields a null handler.
    return handlers.value(path.value(0, kDXCorvixResourceCreate));
}

} // namespace

Response responseWithConnection(const Request& request)
{
    const Handler handler = request.isGet()    ? getHandler(request.resources)
                            : request.isPost() ? postHandler(request.resources)
                                               : nullptr;
    return handler ? DXHTTPDataResponse(handler(request)) : noResponse();
}

} // namespace server::DXAssetManager
