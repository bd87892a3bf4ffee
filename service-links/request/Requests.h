#pragma once

#include "platform/Json.h"
#include "platform/http/Client.h"

// Requests to a catalog server's REST interface. Whatever goes wrong comes back as one `Error`; those of the
// catalog's domain name the addressed library under "dbname" in their details.

/// Under this key of its details, a failure to reach a server keeps the transport's own wording, for the log.
inline const QString kDXRequestErrorDetail = QStringLiteral("detail");

/// Under this key of its details, `ErrorCodeFailedAuthentication` says that the server refused to look at the
/// password, after too many wrong ones from here: the seconds it asks to wait.
inline const QString kDXRequestErrorRetryAfter = QStringLiteral("retryafter");

/// Whether the server is pausing this user's tries after too many wrong passwords. Such an error's description says
/// so, and when to try again.
bool isTooManyPasswordTries(const Error& error);

/// What a reply is handed back as.
enum class ReplyMode {
    Decoded = 0, ///< The whole envelope of a successful reply, or the property list that was served.
    Raw = 1      ///< The body's bytes.
};

/// A GET request that carries the credentials, and the client's identity where it is given.
/// Method, body and timeout are the caller's to change.
http::Request DXGetURLRequest(const QString& url, const QString& userID, const QString& password,
                              const QString& deviceUUID = {}, const QString& clientType = {});

/// Makes the request a POST of this dictionary or list.
void setJSONBody(http::Request& request, const QVariant& body);

/// Has `request` hand its body to `reader` piece by piece as it arrives, in room made once for the length that the
/// reply gives, where it gives one.
void readBodyInto(http::Request& request, json::Reader& reader);

/// Sends and waits. Refused credentials give `ErrorCodeFailedAuthentication`, and so do tries paused after too
/// many wrong passwords (see `isTooManyPasswordTries`); an unreachable server
/// `ErrorCodeCannotConnect`, an envelope with a code its own error, whose details hold the envelope's keys (a
/// batch's "items" among them). Other transport errors keep their domain and code. Every description is a sentence
/// that a user can act on, naming the server where it could not be reached; codes and causes go to the log.
Result<QVariant> DXSendSynchronousRequest(const http::Request& request, ReplyMode mode = ReplyMode::Decoded);

/// What the decoded mode gives for a reply's body that came in the raw mode, from the server at `url`; or for one that
/// a request's `readBodyInto` handed to `reader`.
Result<QVariant> DXDecodeReply(const QByteArray& body, const QString& url);
Result<QVariant> DXDecodeReply(json::Reader& reader, const QString& url);

/// The same in the background. It completes on the main thread, unless `context` is gone.
void DXSendAsynchronousRequest(http::Request request, const QObject* context, ReplyMode mode,
                               Completion<QVariant> completion);
