/*
 * Answers requests on the libraries as a whole and routes those on one library to the code for its
 * resource. The path is used up part by part: responseForLibraries takes the database name and
 * looks up the library, responseForLibrary takes the resource name, and the handler found gets
 * what is left. Launches and terminations, including the launch after a creation, share one queue,
 * so their answers tell that the work was queued and not how it ended.
 */
#include "CorvixWAS/libraries/LibrariesResource.h"

#include "CorvixWAS/access/Authority.h"
#include "CorvixWAS/frontend/CatalogResources.h"
#include "CorvixWAS/libraries/DXLibraryManager.h"
#include "CorvixWAS/libraries/FileResources.h"
#include "CorvixWAS/libraries/LiveFolderResource.h"
#include "CorvixWAS/libraries/ProjectsResource.h"
#include "platform/Paths.h"
#include "platform/PropertyList.h"
#include "platform/Values.h"
#include "service-links/request/DXBookmarkUtil.h"
#include "service-links/request/Vocabulary.h"

namespace server {

namespace {

/// Starts and stops databases in the order asked for, while the requests that asked are answered at once.
dispatch::Queue& databaseQueue()
{
    // One queue for the whole process, made on first use. Separate queues would lose the order
    // between a launch and a termination of the same database.
    static dispatch::Queue queue;
    return queue;
}

void queueLaunch(const QString& dbName)
{
    // The task keeps the name and not the library, so the library is looked up when its turn
    // comes. The result is dropped because no request waits for it.
    databaseQueue().post([dbName] { std::ignore = DXLibraryManager::sharedInstance().launchLibraryForDBName(dbName); });
}

/// Starting and stopping a database acts for everyone who uses the library.
std::optional<Response> refusalToControlDatabase(const Request& request)
{
    // A filled optional is the finished error answer, which the caller returns before it queues
    // anything.
    if (const auto allowed = authority::checkEdit(request.requestor, request.library->entry()); !allowed)
        return errorResponse(allowed.error());
    return std::nullopt;
}

Response responseForLaunch(const Request& request)
{
    if (auto refusal = refusalToControlDatabase(request))
        return *std::move(refusal);
    queueLaunch(request.library->dbName());
    return successResponse();
}

Response responseForTerminate(const Request& request)
{
    if (auto refusal = refusalToControlDatabase(request))
        return *std::move(refusal);
    databaseQueue().post([dbName = request.library->dbName()] {
        std::ignore = DXLibraryManager::sharedInstance().terminateLibraryForDBName(dbName);
    });
    return successResponse();
}

/// The dictionaries of those libraries that the requestor may reach and that are of the type asked for.
QVariantList listed(const QList<LibraryPtr>& libraries, const Request& request)
{
    QVariantList items;
    for (const LibraryPtr& library : libraries) {
        const LibraryEntry entry = library->entry();
        const auto type = static_cast<qint64>(entry.type);
        // Without a type in the query every type passes; with one, the numbers must be equal.
        // Libraries out of reach are left out without an error, so the list may be empty.
        const bool isWanted =
            !request.query.contains(kDXCorvixQueryType) || values::toInteger(request.query[kDXCorvixQueryType]) == type;
        if (isWanted && authority::checkReach(request.requestor, entry))
            items.append(entry.dictionary());
    }
    return items;
}

QVariantMap customMetaDictionary()
{
    // A file that can't be read gives an empty map, so the list of libraries is still answered.
    return plist::readMap(paths::join(DXBookmarkUtil::preferenceFolder(), kDXCorvixCustomMetaFileName)).valueOr({});
}

Response responseForList(const Request& request)
{
    return successResponse(ResponseEnvelope()
                               .addResultArray(listed(DXLibraryManager::sharedInstance().libraries(), request))
                               .set(kDXCorvixResourceCustomMeta, customMetaDictionary()));
}

Response responseForCreateLibraries(const Request& request)
{
    if (!request.requestor.isAdministrator())
        return errorResponse(ErrorCodeNoAuthority);
    const QVariant entries = request.value(kDXCorvixLibrary);
    if (!values::isList(entries) || entries.toList().isEmpty())
        return errorResponse(ErrorCodeInvalidParameter);

    QVariantList created, results, failures;
    // A request for A and B where B's name is taken registers A, puts B among the failures and
    // ends as ErrorCodePartialSuccess. B alone ends as ErrorCodeCreate. A failed entry undoes none
    // of those before it.
    CorvixErrorCode code = ErrorCodeSuccess;
    for (const QVariant& entry : entries.toList()) {
        const QString dbName = entry.toMap().value(kDXLibraryDatabaseName).toString();
        const QVariantMap named{{kDXLibraryDatabaseName, dbName}};
        if (const auto registered = DXLibraryManager::sharedInstance().registerLibrary(entry.toMap()); !registered) {
            const bool isTaken = isCorvixError(registered.error(), ErrorCodeSameDatabaseName);
            code = isTaken ? ErrorCodeCreate : ErrorCodeInvalidParameter;
            failures.append(named);
            continue;
        }
        created.append(entry);
        results.append(named);
        queueLaunch(dbName);
    }
    if (!created.isEmpty())
        DXLibraryManagerLibraryDidCreateNotification.post(created);
    if (!failures.isEmpty() && entries.toList().size() > 1)
        code = ErrorCodePartialSuccess;
    return DXHTTPDataResponse(ResponseEnvelope().addResultArray(results).addFailedArray(failures).addCorvixError(code));
}

Resource libraryResource(const Request& request)
{
    // Both tables are built once, on first use. One name can lead to different handlers: a GET of
    // the projects reads their file, a POST changes it. The path must not be empty here, and an
    // unknown name gives an empty Resource, which the caller has to test before calling it.
    static const QHash<QString, Resource> getResources{
        {kDXCorvixResourceAssets, catalogResource(kDXCorvixResourceAssets)},
        {kDXCorvixResourceAnnotations, catalogResource(kDXCorvixResourceAnnotations)},
        {kDXCorvixResourceProjects, responseForProjectFile},
        {kDXCorvixResourceLiveFolders, responseForLiveFolders},
        {kDXCorvixResourceFCPXLibraries, responseForFCPXLibraryFile},
        {kDXCorvixResourceLaunch, responseForLaunch},
        {kDXCorvixResourceTerminate, responseForTerminate},
    };
    static const QHash<QString, Resource> postResources{
        {kDXCorvixResourceAssets, catalogResource(kDXCorvixResourceAssets)},
        {kDXCorvixResourceAnnotations, catalogResource(kDXCorvixResourceAnnotations)},
        {kDXCorvixResourceDuplicate, catalogResource(kDXCorvixResourceDuplicate)},
        {kDXCorvixResourceProjects, responseForProject},
        {kDXCorvixResourceLiveFolders, responseManualScanForLiveFolder},
        {kDXCorvixResourceFiles, responseForFilesExist},
    };
    return (request.isGet() ? getResources : postResources).value(request.resources.first());
}

Response responseForLibrary(const Request& request)
{
    // value(0) gives an empty string when the path ends at the database name, where first() would
    // need an element.
    const QString name = request.resources.value(0);
    if (request.isGet() && name == kDXCorvixResourceMaster)
        return responseForMediaFile(request.descend(), MediaFolder::Master);
    if (request.isGet() && name == kDXCorvixResourceThumbnail)
        return responseForMediaFile(request.descend(), MediaFolder::Thumbnail);

    if (const auto allowed = authority::checkReach(request.requestor, request.library->entry()); !allowed)
        return errorResponse(allowed.error(), request.value(kDXResponseKeyTag));
    // The type query applies here too, so a library of another type gives an empty array and not
    // an error.
    if (name.isEmpty() && request.isGet())
        return successResponse(ResponseEnvelope().addResultArray(listed({request.library}, request)));
    if (name.isEmpty())
        return errorResponse(ErrorCodeNotSupportMethod);

    // In a POST to "projects/create" the handler is chosen by "projects", and descend() leaves
    // "create" for it to read as its operation.
    const Resource resource = libraryResource(request);
    return resource ? resource(request.descend()) : noResponse();
}

} // namespace

Response responseForLibraries(const Request& request)
{
    // Only GET and POST get past here, which lets the code below take whatever is no GET for a
    // POST.
    if (!request.isGet() && !request.isPost())
        return noResponse();
    if (request.resources.isEmpty())
        return request.isGet() ? responseForList(request) : responseForCreateLibraries(request);

    Request inner = request.descend();
    inner.library = DXLibraryManager::sharedInstance().libraryForDBName(request.resources.first());
    if (!inner.library)
        return errorResponse(ErrorCodeNotFoundDatabase, request.value(kDXResponseKeyTag));
    return responseForLibrary(inner);
}

} // namespace server
