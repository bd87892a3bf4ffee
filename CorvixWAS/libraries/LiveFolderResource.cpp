/*
 * Answers a GET of a library's live folders from the tree file and passes the two other questions
 * to the application. The scan status is asked over the client link, and the request waits for the
 * reply. A manual scan is checked and then announced by a notification, so its answer tells that
 * the scan was asked for and not that it ran.
 */
#include "CorvixWAS/libraries/LiveFolderResource.h"

#include "CorvixWAS/access/Authority.h"

#include "CorvixWAS/libraries/DXLibrary.h"
#include "CorvixWAS/libraries/FileResources.h"
#include "CorvixWAS/services/ClientLink.h"
#include "platform/Clock.h"
#include "platform/Log.h"
#include "service-links/catalog-link/CatalogProtocol.h"
#include "service-links/request/Vocabulary.h"

namespace server {

namespace {

constexpr auto kClientAnswerLimit = 10s;

Response responseScanStatusForLiveFolder(const Request& request)
{
    // Held in a local, so the connection tested for null is the one called, even if the link
    // changes in between.
    const ipc::ConnectionPtr client = clientLink.get();
    if (request.resources != QStringList{kDXCorvixResourceStatus} || !client)
        return errorResponse(ErrorCodeNotSupportMethod);

    const auto states = client->call(DXCorvixClient::corvixScanStatusForLiveFolderWithDBName,
                                     {request.library->dbName()}, kClientAnswerLimit);
    if (!states) {
        logLine("The client gave no scan status. (%@)", states.error());
        return errorResponse(ErrorCodeOperationFailed);
    }
    return successResponse(ResponseEnvelope().addResultItem(*states));
}

} // namespace

Response responseForLiveFolders(const Request& request)
{
    return request.resources.isEmpty() ? responseForTreeFile(request, TreeFile::LiveFolders)
                                       : responseScanStatusForLiveFolder(request);
}

Response responseManualScanForLiveFolder(const Request& request)
{
    if (request.resources != QStringList{kDXCorvixResourceScan})
        return errorResponse(ErrorCodeNotSupportMethod);
    // A scan imports the files that it finds: it asks what an upload asks, before anything else is looked at.
    if (const Result<> allowed = authority::checkUpload(request.requestor, request.library->entry()); !allowed)
        return errorResponse(allowed.error());
    if (request.items().isEmpty())
        return errorResponse(ErrorCodeInvalidParameter);
    // Read just to refuse a scan when the library has no live folders; the ID asked for is not
    // looked up in it.
    const auto file = readTreeFile(*request.library, TreeFile::LiveFolders);
    if (!file)
        return errorResponse(file.error());
    if (file->value(kDXCorvixResourceLiveFolders).toList().isEmpty())
        return errorResponse(ErrorCodeNotFoundItems);

    // Further items are ignored. A missing key becomes an empty text, which is refused for the ID
    // and allowed for the file name.
    const QVariantMap item = request.items().first().toMap();
    const ManualScan scan{request.library->dbName(), item.value(kDXLiveFolderID).toString(),
                          item.value(kDXScanFileName).toString()};
    if (scan.liveFolderID.isEmpty())
        return errorResponse(ErrorCodeInvalidParameter);
    DXLiveFolderManualScanDidAddedNotification.post(scan);
    return successResponse(ResponseEnvelope().set(kDXLiveFolderID, scan.liveFolderID));
}

} // namespace server
