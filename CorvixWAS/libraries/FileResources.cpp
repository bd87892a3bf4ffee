/*
 * Answers requests for media files, for the tree files of a library package, and for whether given
 * paths exist. Media requests pass one check on who asks and another on the file, and a refusal by
 * either gives the same noResponse(). Tree files and existence checks mostly report catalog errors
 * instead, so a client can tell what went wrong.
 */
#include "CorvixWAS/libraries/FileResources.h"

#include "CorvixWAS/access/Authority.h"
#include "CorvixWAS/access/ReferenceAccess.h"
#include "CorvixWAS/access/ServedFiles.h"
#include "CorvixWAS/assets/AssetFiles.h"
#include "CorvixWAS/libraries/DXLibrary.h"
#include "platform/Files.h"
#include "platform/Paths.h"
#include "platform/PropertyList.h"
#include "platform/Values.h"
#include "service-links/request/Vocabulary.h"

namespace server {

Result<QVariantMap> readTreeFile(const DXLibrary& library, TreeFile tree)
{
    // A library without a package folder is treated like one whose file is missing, before a path
    // is built from the empty folder.
    if (library.packageFolder().isEmpty())
        return corvixError(ErrorCodeNotFoundFile);
    auto content = plist::readMap(library.package().treeFile(tree));
    if (!content)
        return corvixError(content.error().isNotFound() ? ErrorCodeNotFoundFile : ErrorCodeInvalidFile);
    return content;
}

Response responseForMediaFile(const Request& request, MediaFolder kind)
{
    if (!authority::mayFetchMedia(request.peerAddress, request.library->entry()))
        return noResponse();
    const QString relativePath = paths::join(LibraryPackage::relativeFolder(kind), request.resources.join('/'));
    const auto path = request.library->package().mediaPath(kind, relativePath);
    // Handed over as a function, so the database is asked only if maySendFile() calls it. If the
    // collection can't be had, the file counts as not referenced.
    const auto isReferenced = [&](const QStringList& paths) {
        const Result<mongo::Collection> assets = request.library->assets();
        return assets && AssetFiles::isReferencedFile(*assets, paths);
    };
    return path && authority::maySendFile(request.library->package(), *path, isReferenced) ? Response::withFile(*path)
                                                                                           : noResponse();
}

Response responseForTreeFile(const Request& request, TreeFile tree)
{
    const DXLibrary& library = *request.library;
    if (library.packageFolder().isEmpty())
        return errorResponse(ErrorCodeNotFoundFile);
    const QString path = library.package().treeFile(tree);
    // Without a sub-resource the file is sent too; with one, the first part must match the file's
    // name.
    if (!request.resources.isEmpty() && request.resources.first() != paths::fileName(path))
        return errorResponse(ErrorCodeNotSupportMethod);
    // The content is parsed merely to check it, so a damaged file gives an error instead of being
    // sent.
    if (const auto content = readTreeFile(library, tree); !content)
        return errorResponse(content.error());
    return Response::withFile(path);
}

Response responseForProjectFile(const Request& request)
{
    return responseForTreeFile(request, TreeFile::Projects);
}

Response responseForFCPXLibraryFile(const Request& request)
{
    return responseForTreeFile(request, TreeFile::FCPXLibraries);
}

Response responseForFilesExist(const Request& request)
{
    if (request.resources.isEmpty())
        return errorResponse(ErrorCodeNotSupportMethod);
    if (request.resources.first() != kDXCorvixResourceExist)
        return noResponse();
    if (!values::isList(request.value(kDXResponseKeyItems)))
        return errorResponse(ErrorCodeInvalidParameter);

    QVariantList answers;
    bool allExist = true;
    // Answers keep the order and number of the items, so a client can match them by position. An
    // item without a path gets an answer without one and counts as missing.
    for (const QVariant& item : request.items()) {
        const QString path = item.toMap().value(kDXResponseKeyPath).toString();
        QVariantMap answer{{kDXResponseKeyExist, false}};
        if (!path.isEmpty()) {
            // One refused path fails the whole request, and the answers gathered so far are
            // dropped.
            if (const auto allowed = authority::checkReference(request.requestor, path); !allowed)
                return errorResponse(allowed.error());
            answer = {{kDXResponseKeyPath, path}, {kDXResponseKeyExist, files::exists(path)}};
        }
        allExist &= answer[kDXResponseKeyExist].toBool();
        answers.append(answer);
    }
    // If two of three paths exist, the result is a partial success. An empty list of items gives
    // success, as `allExist` then keeps its initial value.
    return DXHTTPDataResponse(ResponseEnvelope().addResultArray(answers).addCorvixError(
        allExist ? ErrorCodeSuccess : ErrorCodePartialSuccess));
}

} // namespace server
