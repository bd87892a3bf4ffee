/*
 * Checks the right, the items and the collection in turn, then lets the operation fill a reply
 * that becomes one envelope, so an operation never runs on an empty or refused request.
 */
#include "CorvixWAS/assets/BatchRequest.h"

#include "CorvixWAS/access/Authority.h"
#include "CorvixWAS/libraries/DXLibrary.h"

namespace server {

ResponseEnvelope runBatch(const Request& request, const Result<>& right, const Result<mongo::Collection>& collection,
                          BatchReply::Style style, BatchOperation operation)
{
    if (!right)
        return BatchReply::refusal(right.error());
    const qsizetype count = request.items().size();
    if (count == 0)
        return BatchReply::refusal(ErrorCodeInvalidParameter);
    if (!collection)
        return BatchReply::refusal(ErrorCodeDatabase);

    // The count fixes the number of slots, so the operation must answer with indexes below it.
    BatchReply reply(style, count);
    operation(request, *collection, reply);
    return reply.envelope();
}

Result<> mayUpload(const Request& request)
{
    return authority::checkUpload(request.requestor, request.library->entry());
}

Result<> mayEdit(const Request& request)
{
    return authority::checkEdit(request.requestor, request.library->entry());
}

} // namespace server
