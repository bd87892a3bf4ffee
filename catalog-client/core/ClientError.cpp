/*
 * Makes the client's own errors from a fixed code and a wording looked up by text key, so callers
 * should tell errors apart by code, not by text.
 */
#include "catalog-client/core/ClientError.h"

#include "platform/Texts.h"

namespace client {

Error clientError(ClientError code, const QString& textKey)
{
    return {kClientErrorDomain, static_cast<int>(code), LocalizedString(textKey)};
}

Error missingParameterError()
{
    return clientError(ClientError::MissingParameter, "request.error.param.nil");
}

Error invalidParameterError()
{
    return clientError(ClientError::InvalidParameter, "request.error.param.invalid");
}

Error noNetworkAuthorityError()
{
    return clientError(ClientError::NoAuthority, "library.error.no.authority.network");
}

} // namespace client
