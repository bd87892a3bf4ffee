/*
 * Answers the requests about accounts and logins, using the account table of `DXUserManager` and
 * the sessions of `DXSessionManager`. Each responder gives `noResponse` for a method it doesn't
 * serve. Login and the check made along with other requests both go through `logIn`, so a session
 * has the same contents whichever of them made it. `sessionResponse` turns the outcome into a
 * reply for login, check and logout.
 */
#include "CorvixWAS/users/AccountResources.h"

#include "CorvixWAS/users/DXSessionManager.h"
#include "CorvixWAS/users/DXUserManager.h"
#include "platform/Log.h"
#include "platform/Machine.h"
#include "platform/Values.h"
#include "service-links/request/DXUtilities.h"
#include "service-links/request/Vocabulary.h"

namespace server {

namespace {

const QString kForceLoginKey = QStringLiteral("forcelogin");

// The session is made from the request alone, with the peer's address as its host. A missing
// client type becomes an empty text.
Result<> logIn(const Request& request, DXSessionManager::Force force)
{
    return DXSessionManager::sharedInstance().login({.userID = request.requestor.userID,
                                                     .userName = request.requestor.name,
                                                     .host = request.peerAddress,
                                                     .deviceUUID = request.deviceUUID,
                                                     .clientType = request.clientType.value_or(QString())},
                                                    force);
}

/// The requestor's ID on success; else the refusal, which is logged by the pattern given.
Response sessionResponse(const Request& request, const Result<>& outcome, const QString& failurePattern = {})
{
    if (outcome)
        return successResponse(ResponseEnvelope().set(kDXCorvixUserID, request.requestor.userID));
    // The pattern gets the user's ID first and the error second.
    logLine(failurePattern, request.requestor.userID, outcome.error());
    return errorResponse(outcome.error());
}

} // namespace

Response responseForUsers(const Request& request)
{
    if (!request.isGet())
        return noResponse();

    DXUserManager& manager = DXUserManager::sharedInstance();
    // Without a further resource the name is "show", so both forms list all accounts.
    const QString name = request.resources.value(0, kDXCorvixResourceShow);
    // A failure here means a malformed file. `load` has replaced the table by then, so the
    // accounts may have changed all the same.
    if (name == kDXCorvixResourceReload)
        return manager.load() ? successResponse() : errorResponse(ErrorCodeOperationFailed);

    // A copy of its own, so a reload on another thread doesn't change the list during the loop.
    const UserTable table = manager.table();
    QVariantList listed;
    for (const DXUser& user : table.users()) {
        if (name == kDXCorvixResourceShow || name == user.userID)
            listed.append(user.dictionary());
    }
    // An ID that no account has leaves the list empty and is answered like a resource that doesn't
    // exist.
    return listed.isEmpty() ? noResponse() : successResponse(ResponseEnvelope().addResultArray(listed));
}

Response responseForGetSystemInformation(const Request& request)
{
    if (!request.isGet())
        return noResponse();
    const QString serialNumber = request.query.value(kDXCorvixQueryID);
    // The caller must be on this computer and name its serial number. An empty ID is refused by
    // itself, as it would otherwise equal a serial number that came back empty.
    if (!machine::isLoopbackAddress(request.peerAddress) || serialNumber.isEmpty() ||
        serialNumber != DXUtilities::deviceSerialNumber())
        return errorResponse(ErrorCodeInvalidParameter);

    // The table holds the digest that requests carry, not the password itself. Without an entry
    // the reply has an empty text.
    const auto digest = DXUserManager::sharedInstance().table().passwordForUserID(kDXLocalUserID);
    return successResponse(
        ResponseEnvelope().set(kDXCorvixUserID, kDXLocalUserID).set(kDXCorvixUserPassword, digest.value_or(QString())));
}

Response responseForLogin(const Request& request)
{
    if (request.isPost()) {
        const QVariant forced = request.value(kForceLoginKey);
        // The flag may be missing, a boolean or a number: 1 forces, 0 or no flag doesn't, and a
        // text such as "yes" is refused rather than interpreted.
        if (!request.body || (forced.isValid() && !values::isBool(forced) && !values::isNumber(forced)))
            return errorResponse(ErrorCodeInvalidParameter);
        using Force = DXSessionManager::Force;
        const Force force = request.value(kForceLoginKey).toBool() ? Force::Yes : Force::No;
        return sessionResponse(request, logIn(request, force), "logined failed : ID:%@, message:%@");
    }
    // Only asks whether a login would succeed; no session is made or renewed.
    if (request.isGet() && request.resources.value(0) == kDXCorvixResourceCheck) {
        const auto available =
            DXSessionManager::sharedInstance().availableSession(request.requestor.userID, request.deviceUUID);
        return sessionResponse(request, available, "availableSession failed : ID:%@, message:%@");
    }
    return noResponse();
}

Response responseForLogout(const Request& request)
{
    if (!request.isGet())
        return noResponse();
    // Ends the session of this user on this device only. Having none is no failure, so the reply
    // is always a success.
    DXSessionManager::sharedInstance().logout(request.requestor.userID, request.deviceUUID);
    return sessionResponse(request, {});
}

std::optional<Response> checkValidSession(const Request& request)
{
    if (request.requestor.isLocalAccount())
        return std::nullopt;
    // Only a client that names another type is let through without a session. One that names none
    // is treated like a Mac and goes on to the login.
    if (request.clientType && request.clientType != kDXClientTypeMac) {
        logLine("======= skip.......");
        return std::nullopt;
    }
    // Makes a session if the user has none, and otherwise renews it, which keeps an active user
    // from being logged out as idle. It is never forced, so a request can't push out another
    // device.
    const auto session = logIn(request, DXSessionManager::Force::No);
    if (session)
        return std::nullopt;
    logLine("login failed : ID:%@, message:%@", request.requestor.userID, session.error());
    return plainResponse(ResponseEnvelope().addError(session.error()));
}

} // namespace server
