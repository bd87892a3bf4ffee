/*
 * Turns a media address into a file on disk and streams it, or answers 404. `admit` first turns
 * away methods other than GET and HEAD. `handle` then lets `fileFor` find the library, check the
 * peer, find the item in the package and check that item, in this order, so that no folder is
 * searched for a peer that may not fetch.
 */
#include "agents/download-server/DownloadServer.h"

#include "CorvixWAS/access/Authority.h"
#include "CorvixWAS/access/DXLibraryReader.h"
#include "CorvixWAS/access/HttpRules.h"
#include "CorvixWAS/access/LibraryPackage.h"
#include "CorvixWAS/access/ServedFiles.h"
#include "agents/download-server/MasterLinks.h"
#include "service-links/request/Vocabulary.h"

namespace server {

namespace {

using http::ServerResponse;

// The first media folder that accepts the path wins; a path outside all four gives nothing.
std::optional<QString> copiedFile(const LibraryPackage& package, const QString& relativePath)
{
    using enum MediaFolder;
    for (const MediaFolder kind : {Master, Preview, Thumbnail, Catalog}) {
        if (auto path = package.mediaPath(kind, relativePath))
            return path;
    }
    return std::nullopt;
}

std::optional<QString> fileFor(const http::ServerRequest& request, MasterLinks& links,
                               const LibraryReferenceNames& isReferenced)
{
    const auto address = AssetAddress::of(request);
    const auto library = address ? DXLibraryReader::libraryForDBName(address->dbName) : std::nullopt;
    if (!library || !authority::mayFetchMedia(request.peerAddress, *library))
        return std::nullopt;

    const LibraryPackage package(library->packageFolder);
    // For a reference the leading slash makes the path absolute again: the names "card" and
    // "clip.mov" become "/card/clip.mov".
    const QString path = '/' + address->names.join('/');
    // A reference's file is judged by the link that leads to it, as a copy's is by its own path.
    std::optional<QString> item;
    // Any other kind leaves `item` empty and so ends in a 404.
    if (address->kind == "copy")
        item = copiedFile(package, path);
    else if (address->kind == "reference")
        item = links.linkTo(package.mediaFolder(MediaFolder::Master), path);
    const auto isNamed = [&](const QStringList& paths) { return isReferenced(library->dbName, paths); };
    if (!item || !authority::maySendFile(package, *item, isNamed))
        return std::nullopt;
    // A reference is sent by the path that was asked for, which `linkTo` has just matched with the
    // link's target.
    return address->kind == "copy" ? item : path;
}

} // namespace

http::Server::Options downloadHandlers(LibraryReferenceNames isReferenced)
{
    const auto admit = [](const http::ServerRequest& request) -> http::Admission {
        if (request.method != kDXCorvixHttpMethodGet && request.method != kDXCorvixHttpMethodHead)
            return ServerResponse::withStatus(HttpMethodNotAllowed);
        if (const auto refusal = protocolRefusal(request))
            return *refusal;
        return std::monostate();
    };
    // MasterLinks holds mutexes and can't be copied; through the shared pointer, copies of the
    // handler use the same scans.
    const auto handle = [links = std::make_shared<MasterLinks>(),
                         isReferenced = std::move(isReferenced)](const http::ServerRequest& request) {
        const auto path = fileFor(request, *links, isReferenced);
        return path ? ServerResponse::withFile(*path) : ServerResponse::withStatus(HttpNotFound);
    };
    return {.maximumBodySize = 0, .admit = admit, .handle = handle};
}

} // namespace server
