/*
 * Turns method, path and parameters into requests that go out through one shared OAuthClient.
 * Functions that take an ID pass through `callOn`, which checks and encodes it; the others use
 * `call` directly. Arguments that fail a check give an error without any request being sent.
 * Replies are decoded in one place, at the end of `call`.
 */
#include "app/sharing/frameio/DXFrameIOAPI.h"

#include "app/sharing/SharingSettings.h"
#include "app/sharing/frameio/DXFrameIOError.h"
#include "app/sharing/oauth/OAuthClient.h"
#include "platform/Files.h"

namespace sharing::DXFrameIOAPI {
namespace {

OAuthService service()
{
    using namespace preferences;
    // The endpoints are a function and not fixed values, so the hosts are read from the
    // preferences whenever it is called, not once when the client is built.
    const auto endpoints = [] {
        return OAuthService::Endpoints{.authorization = frameIOOAuthHost() + "/oauth2/auth",
                                       .token = frameIOOAuthHost() + "/oauth2/token",
                                       .user = frameIOAPIHost() + "/v2/me",
                                       .redirect = frameIORedirectURL()};
    };
    return {.name = "Frame.io",
            .keychainName = "OAuth2 : frame.io",
            .clientID = frameIOClientID,
            .accountID = frameIOAccountID,
            .email = frameIOEmail,
            .endpoints = endpoints,
            .scopes = {"account.read",      "asset.create",    "offline",           "asset.read",
                       "asset.delete",      "asset.update",    "auditlog.read",     "comment.create",
                       "comment.delete",    "comment.read",    "comment.update",    "project.create",
                       "project.delete",    "project.read",    "project.update",    "reviewlink.create",
                       "reviewlink.delete", "reviewlink.read", "reviewlink.update", "team.read",
                       "team.update"},
            .tokenRequest = OAuthService::TokenRequest::BasicAndMultipart,
            .notSignedError = DXFrameIOError::errorWithCode(DXFrameIOError::NotSigned)};
}

/// Why a call with bad arguments is not sent. Being signed out comes first.
Error refusal(DXFrameIOError::Code code = DXFrameIOError::InvalidParameter)
{
    // An empty ID gives InvalidParameter (-2) while signed in, but NotSigned (-1) while signed
    // out.
    return DXFrameIOError::errorWithCode(oauth().signedAccount() ? code : DXFrameIOError::NotSigned);
}

Result<QVariant> call(const QString& method, const QString& path, const Parameters& parameters = {})
{
    http::Request request{.url = preferences::frameIOAPIHost() + path, .method = method};
    // POST parameters travel in the body, even when there are none. For other methods they go into
    // the address: a type of "folder" makes the children request end in "?type=folder".
    if (method == "POST")
        request.body = formFields(parameters);
    else if (!parameters.isEmpty())
        request.url += '?' + encodeQuery(parameters);
    return decodeReply(oauth().send(request));
}

/// The same for a path whose "%1" stands for an ID.
Result<QVariant> callOn(const QString& id, const QString& method, const QString& path,
                        const Parameters& parameters = {})
{
    // Dots need no escaping in an address, so encoding can't disarm these two IDs. As path
    // segments they mean "here" and "one up": "/v2/teams/../projects" would resolve to
    // "/v2/projects", another resource.
    if (id.isEmpty() || id == "." || id == "..")
        return refusal();
    // The ID must be the last thing filled in with `arg`. An encoded one can contain percent signs
    // followed by digits, which a further `arg` would take for placeholders.
    return call(method, path.arg(http::encodeSegment(id)), parameters);
}

} // namespace

OAuthClient& oauth()
{
    // The first caller builds the client, on whichever thread that is; others arriving meanwhile
    // wait until the static is initialized.
    static auto* const client = new OAuthClient(service()); // outlives background work at exit
    return *client;
}

Result<QVariant> getMe()
{
    return call("GET", "/v2/me");
}

Result<QVariant> getTeams()
{
    return call("GET", "/v2/teams");
}

Result<QVariant> getTeamsForAccount(const QString& accountID)
{
    return callOn(accountID, "GET", "/v2/accounts/%1/teams");
}

Result<QVariant> getProjectsForTeam(const QString& teamID)
{
    return callOn(teamID, "GET", "/v2/teams/%1/projects");
}

Result<QVariant> getProjectByID(const QString& projectID)
{
    return callOn(projectID, "GET", "/v2/projects/%1");
}

Result<QVariant> getAssetsWithParent(const QString& parentID, const QString& assetType)
{
    // Without a type the parameter is left out altogether, rather than sent empty.
    return callOn(parentID, "GET", "/v2/assets/%1/children",
                  assetType.isEmpty() ? Parameters() : Parameters{{"type", assetType}});
}

Result<QVariant> getAssetByID(const QString& assetID)
{
    return callOn(assetID, "GET", "/v2/assets/%1");
}

Result<QVariant> createVideoFileAssetWithParent(const QString& parentID, const QString& name, const QString& filePath)
{
    // `callOn` checks the parent too, but only after the file lookup. Checking here makes an empty
    // parent InvalidParameter even when the file is missing as well.
    if (parentID.isEmpty() || name.isEmpty() || filePath.isEmpty())
        return refusal();
    // The size is taken at this moment; a file that changes afterwards has been announced with its
    // old size.
    const Result<files::Attributes> file = files::attributes(filePath);
    if (!file)
        return refusal(DXFrameIOError::FileNotFound);
    return callOn(
        parentID, "POST", "/v2/assets/%1/children",
        {{"name", name}, {"type", "file"}, {"filetype", kFileType}, {"filesize", QString::number(file->size)}});
}

Result<QVariant> createFolderAssetWithParent(const QString& parentID, const QString& name)
{
    // Only the name is checked here, since `callOn` refuses an empty parent itself.
    if (name.isEmpty())
        return refusal();
    return callOn(parentID, "POST", "/v2/assets/%1/children",
                  {{"name", name}, {"type", "folder"}, {"filetype", kFileType}});
}

Result<QVariant> deleteWithAssetID(const QString& assetID)
{
    return callOn(assetID, "DELETE", "/v2/assets/%1");
}

Result<QVariant> createCommentWithFrameioAssetID(const QString& assetID, const QString& text, qint64 timestamp)
{
    return callOn(assetID, "POST", "/v2/assets/%1/comments",
                  {{"text", text}, {"timestamp", QString::number(timestamp)}});
}

} // namespace sharing::DXFrameIOAPI
