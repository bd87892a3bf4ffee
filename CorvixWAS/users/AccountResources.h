#pragma once

#include "CorvixWAS/frontend/Request.h"
#include "CorvixWAS/frontend/Response.h"

/// The REST resources about users and their sessions.
namespace server {

/// "users": lists the accounts, or reads them again.
Response responseForUsers(const Request& request);

/// "system": hands the local account to a program on this computer.
Response responseForGetSystemInformation(const Request& request);

Response responseForLogin(const Request& request);
Response responseForLogout(const Request& request);

/// The login that any request makes by the way. Gives the refusal, if there is one.
std::optional<Response> checkValidSession(const Request& request);

} // namespace server
