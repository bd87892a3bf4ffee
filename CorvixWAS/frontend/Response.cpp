/*
 * Builds the replies that resources share, as an envelope with a result code or as a bare status.
 */
#include "CorvixWAS/frontend/Response.h"

#include "CorvixWAS/access/HttpRules.h"
#include "service-links/request/Vocabulary.h"

namespace server {

Response successResponse(ResponseEnvelope envelope)
{
    // The envelope came by value, so the code goes into this copy, not the caller's.
    return DXHTTPDataResponse(envelope.addCorvixError(ErrorCodeSuccess));
}

Response errorResponse(const Error& error, const QVariant& tag)
{
    return DXHTTPDataResponse(ResponseEnvelope().addError(error).set(kDXResponseKeyTag, tag));
}

Response errorResponse(CorvixErrorCode code, const QVariant& tag)
{
    return errorResponse(corvixError(code), tag);
}

Response noResponse()
{
    return Response::withStatus(HttpNotFound);
}

} // namespace server
