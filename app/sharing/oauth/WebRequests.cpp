/*
 * Encodes request parameters and reduces answers to a value or an error, with transport errors
 * passed on unchanged.
 */
#include "app/sharing/oauth/WebRequests.h"

#include "platform/Format.h"
#include "platform/Json.h"

namespace sharing {

QString encodeQuery(const Parameters& parameters)
{
    QStringList pairs;
    // Names go out as they stand, so they must not contain characters such as '&' or '='.
    for (const auto& [name, value] : parameters)
        pairs << name + '=' + http::encodeSegment(value);
    return pairs.join('&');
}

QList<http::FormField> formFields(const Parameters& parameters)
{
    QList<http::FormField> fields;
    for (const auto& [name, value] : parameters)
        fields.append({.name = name, .data = value.toUtf8()});
    return fields;
}

Result<http::Response> requireSuccess(Result<http::Response> answer)
{
    // An answer with status 404 becomes an error with code 404.
    if (answer && !answer->isSuccess())
        return Error{kHTTPErrorDomain, answer->status, formatText("HTTP Error: %ld", answer->status)};
    return answer;
}

Result<QVariant> decodeReply(Result<http::Response> answer)
{
    const Result<http::Response> success = requireSuccess(std::move(answer));
    RETURN_IF_FAILED(success);
    // A body that is not JSON gives an invalid value, not an error, so callers have to check for
    // it.
    return json::parse(success->body).valueOr({});
}

} // namespace sharing
