#pragma once

#include "platform/http/Client.h"

/// What the requests to every outside service have in common.
namespace sharing {

/// Errors of this domain carry an HTTP status as their code.
inline const QString kHTTPErrorDomain = QStringLiteral("HTTP");

using Parameters = QList<std::pair<QString, QString>>;

/// The parameters as a URL's query, which is also the body of a plain form; and as a multipart form.
QString encodeQuery(const Parameters& parameters);
QList<http::FormField> formFields(const Parameters& parameters);

/// Turns an answer that is no success into an error.
Result<http::Response> requireSuccess(Result<http::Response> answer);

/// The JSON value of a successful answer; invalid when its body holds none.
Result<QVariant> decodeReply(Result<http::Response> answer);

} // namespace sharing
