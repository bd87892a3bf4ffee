/*
 * Looks up one document by its ID and wraps it in a reply, giving each way this can fail its own
 * refusal.
 */
#include "CorvixWAS/assets/DocumentReply.h"

#include "CorvixWAS/assets/BatchReply.h"
#include "platform/Log.h"

namespace server {

ResponseEnvelope documentReply(const Result<mongo::Collection>& collection, const QString& id)
{
    if (!collection)
        return BatchReply::refusal(ErrorCodeDatabase);
    if (!mongo::isObjectId(id))
        return BatchReply::refusal(ErrorCodeInvalidParameter);

    const Result<std::optional<QVariantMap>> found = collection->findOne(mongo::byId(id));
    if (!found) {
        logLine("%@", found.error());
        return BatchReply::refusal(ErrorCodeDatabase);
    }
    // The read itself worked here: the outer result tells of a failure, the inner optional of an
    // absent document.
    if (!*found)
        return BatchReply::refusal(ErrorCodeNotFoundItems);
    return ResponseEnvelope().addResultItem(**found).addCorvixError(ErrorCodeSuccess);
}

} // namespace server
