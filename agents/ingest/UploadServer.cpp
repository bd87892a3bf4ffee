#include "agents/ingest/UploadServer.h"

#include "CorvixWAS/access/Authority.h"
#include "CorvixWAS/access/DXLibraryReader.h"
#include "CorvixWAS/access/HttpRules.h"
#include "CorvixWAS/access/LibraryPackage.h"
#include "CorvixWAS/access/LoginThrottle.h"
#include "CorvixWAS/access/UserTable.h"
#include "agents/ingest/UploadReceiver.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/PathComponent.h"
#include "platform/Paths.h"
#include "platform/PropertyList.h"
#include "service-links/request/Vocabulary.h"

namespace server {

namespace {

using http::ServerResponse;

constexpr qsizetype kFolderCount = 4;

/// What the path of an upload says.
struct Target {
    QString dbName;
    MediaFolder kind;
    QString relativeFolder; ///< Package-relative.
};

std::optional<Target> parseTarget(const http::ServerRequest& request)
{
    static const QHash<QString, MediaFolder> kinds{{kDXCorvixResourceUpload, MediaFolder::Master},
                                                   {kDXCorvixResourceThumbnail, MediaFolder::Thumbnail},
                                                   {kDXCorvixResourcePreview, MediaFolder::Preview},
                                                   {"catalog", MediaFolder::Catalog}};
    const auto address = AssetAddress::of(request);
    const auto isPlain = [](const QString& name) { return PathComponent::from(name).has_value(); };
    if (!address || !kinds.contains(address->kind) || address->names.size() != kFolderCount ||
        !std::ranges::all_of(address->names, isPlain))
        return std::nullopt;
    const MediaFolder kind = kinds[address->kind];
    return Target{address->dbName, kind, paths::join(LibraryPackage::relativeFolder(kind), address->names.join('/'))};
}

/// The account is read anew for each request, so that a changed password or right holds at once.
std::variant<DXUser, ServerResponse> authenticate(const http::ServerRequest& request, const QString& localDigest)
{
    static LoginThrottle throttle;
    UserTable users(localDigest);
    if (const auto credentials = request.credentials())
        users.addUsers(plist::readMap(UserTable::pathOfUserFile()).valueOr({}), credentials->user);
    return throttle.authenticate(users, request);
}

Result<> checkRights(const DXUser& user, const LibraryEntry& library, MediaFolder kind)
{
    RETURN_IF_FAILED(authority::checkReach(user, library));
    // Thumbnails and previews come with new assets, and also as edits of old ones.
    if (kind != MediaFolder::Master && authority::checkEdit(user, library))
        return {};
    return authority::checkUpload(user, library);
}

bool isForm(const http::ServerRequest& request)
{
    const QString type = request.headers.value("Content-Type");
    return type.section(';', 0, 0) == "multipart/form-data" && type.contains("boundary=");
}

http::Admission admitUpload(const http::ServerRequest& request, const Target& target, const DXUser& user)
{
    const auto library = DXLibraryReader::libraryForDBName(target.dbName);
    if (!library)
        return ServerResponse::withStatus(HttpNotFound);
    if (const auto allowed = checkRights(user, *library, target.kind); !allowed)
        return ServerResponse::withStatus(HttpForbidden, allowed.error().description.toUtf8());
    if (!isForm(request))
        return ServerResponse::withStatus(HttpBadRequest);

    // With the library's disk unplugged, its folders would be made on whatever disk holds the mount point.
    if (!files::isFolder(library->packageFolder)) {
        logLine("Not found a package folder for %@", target.dbName);
        return ServerResponse::withStatus(HttpNotFound);
    }
    // An uploader brings the pictures of new assets; replacing those of others is an edit.
    const auto replacing =
        authority::checkEdit(user, *library) ? UploadReceiver::Replacing::Allowed : UploadReceiver::Replacing::Refused;
    return std::make_unique<UploadReceiver>(LibraryPackage(library->packageFolder), target.kind, target.relativeFolder,
                                            user.userID, replacing);
}

/// Everything is decided from the header, so that no body is read for a request that will be refused.
http::Admission admit(const http::ServerRequest& request, const QString& localDigest)
{
    const auto target = request.method == kDXCorvixHttpMethodPost ? parseTarget(request) : std::nullopt;
    if (!target && request.method != kDXCorvixHttpMethodGet && request.method != kDXCorvixHttpMethodHead)
        return ServerResponse::withStatus(HttpMethodNotAllowed);
    if (const auto refusal = protocolRefusal(request))
        return *refusal;
    auto user = authenticate(request, localDigest);
    if (auto* refusal = std::get_if<ServerResponse>(&user))
        return std::move(*refusal);
    if (!target)
        return std::monostate();
    return admitUpload(request, *target, std::get<DXUser>(user));
}

} // namespace

http::Server::Options uploadHandlers(const QString& localDigest)
{
    return {.admit = [localDigest](const http::ServerRequest& request) { return admit(request, localDigest); },
            .handle = [](const http::ServerRequest&) { return ServerResponse::withStatus(HttpOK); }};
}

} // namespace server
