/*
 * Turns numeric error codes into wording, and builds or tests errors of the service's domain.
 * stringForErrorCode supplies the description of an Error and falls back to a bare domain and
 * number. wordsForErrorCode builds on it for users: it tries a second table first, then replaces
 * the bare form, which isBareErrorDescription recognises by its shape alone. The fallback text and
 * that pattern therefore have to change together.
 */
#include "service-links/request/ErrorCodes.h"

#include "platform/Texts.h"
#include "service-links/request/Vocabulary.h"

namespace {

// Codes 31, 34 and 39 have no row here, so stringForErrorCode gives them the bare form; their
// words are in kClientWords. A row added for one of them would change what corvixError puts into
// replies.
constexpr std::pair<CorvixErrorCode, const char*> kTextKeys[] = {
    {ErrorCodeSuccess, "ErrorCodeSuccess"},
    {ErrorCodeUnknown, "ErrorCodeUnknown"},
    {ErrorCodeDatabase, "ErrorCodeDatabase"},
    {ErrorCodeInvalidParameter, "ErrorCodeInvalidParameter"},
    {ErrorCodeNoAuthority, "ErrorCodeNoAuthority"},
    {ErrorCodeLaunchDatabase, "ErrorCodeLaunchDatabase"},
    {ErrorCodeInvalidFile, "ErrorCodeInvalidFile"},
    {ErrorCodeFailedParsing, "ErrorCodeFailedParsing"},
    {ErrorCodeNotFoundDatabase, "ErrorCodeNotFoundDatabase"},
    {ErrorCodeSameDatabaseName, "ErrorCodeSameDatabaseName"},
    {ErrorCodeRemoteLibrary, "ErrorCodeRemoteLibrary"},
    {ErrorCodeAlreadyRunning, "ErrorCodeAlreadyRunning"},
    {ErrorCodeSocket, "ErrorCodeSocket"},
    {ErrorCodeNotFoundItems, "ErrorCodeNotFoundItems"},
    {ErrorCodeInvalidResponse, "ErrorCodeInvalidResponse"},
    {ErrorCodeConvertData, "ErrorCodeConvertData"},
    {ErrorCodeExceptionOccured, "ErrorCodeExceptionOccured"},
    {ErrorCodePartialSuccess, "ErrorCodePartialSuccess"},
    {ErrorCodeInvalidUser, "ErrorCodeInvalidUser"},
    {ErrorCodeNotSupportMethod, "ErrorCodeNotSupportMethod"},
    {ErrorCodeOperationFailed, "ErrorCodeOperationFailed"},
    {ErrorCodeCreate, "ErrorCodeCreate"},
    {ErrorCodeDelete, "ErrorCodeDelete"},
    {ErrorCodeUpdate, "ErrorCodeUpdate"},
    {ErrorCodeSearch, "ErrorCodeSearch"},
    {ErrorCodeNotFoundFile, "ErrorCodeNotFoundFile"},
    {ErrorCodeFailedAuthentication, "ErrorCodeFailedAuthentication"},
    {ErrorCodeNotSharedLibrary, "ErrorCodeNotSharedLibrary"},
    {ErrorCodeNotLaunchedUploadServer, "ErrorCodeNotLaunchedUploadServer"},
    {ErrorCodeNotLaunchedDownloadServer, "ErrorCodeNotLaunchedDownloadServer"},
    {ErrorCodeHTTP, "ErrorCodeHTTP"},
    {ErrorCodeNotCreatableLibrary, "ErrorCodeNotCreatableLibrary"},
    {ErrorCodeNotEditableLibrary, "ErrorCodeNotEditableLibrary"},
    {ErrorCodeNoPermissionPath, "ErrorCodeNoPermissionPath"},
    {ErrorCodeNotCreateUploadLinkFile, "ErrorCodeNotCreateUploadLinkFile"},
    {ErrorCodeNotFoundUploadFile, "ErrorCodeNotFoundUploadFile"},
    {ErrorCodeAlreadyLogin, "ErrorCodeAlreadyLogin"},
    {ErrorCodeNotMatchVersion, "ErrorCodeNotMatchVersion"},
    {ErrorCodeNotCreateProject, "ErrorCodeNotCreateProject"},
    {ErrorCodeNotUpdateProject, "ErrorCodeNotUpdateProject"},
    {ErrorCodeAlreadyExistProjectName, "ErrorCodeAlreadyExistProjectName"},
};

} // namespace

QString stringForErrorCode(qint64 code)
{
    for (const auto& [known, key] : kTextKeys) {
        // The enum value widens to 64 bits for the comparison, so a large code is not cut down to
        // match a small one.
        if (known == code)
            return LocalizedString(key);
    }
    return formatText("(%@ error %ld.)", kDXCorvixServiceErrorDomain, code);
}

QString wordsForErrorCode(qint64 code)
{
    // Words only this side has: the server sends these codes bare, as other clients expect.
    static const std::pair<CorvixErrorCode, const char*> kClientWords[] = {
        {ErrorCodeCannotConnect, "request.error.cannot.connect"},
        {ErrorCodeNotSuporrtedFormat, "ErrorCodeNotSuporrtedFormat"},
        {ErrorCodeExceedSessionCount, "request.error.too.many.sessions"},
    };
    // Searched first, because stringForErrorCode has only the bare form for these codes.
    for (const auto& [known, key] : kClientWords) {
        if (known == code)
            return LocalizedString(key);
    }
    const QString words = stringForErrorCode(code);
    // Code 41 is in neither table: it comes back as a bare domain and number, and the user gets
    // the unknown-code sentence for 41 instead.
    return isBareErrorDescription(words) ? LocalizedString("request.error.unknown.code", code) : words;
}

bool isBareErrorDescription(const QString& description)
{
    // The text may close right after the number, as in "error 5.)", or carry a cause after a
    // space, as in "error 14. Some cause)". Words before the opening parenthesis prevent a match.
    static const QRegularExpression bare(R"(^\(\w*ErrorDomain error -?\d+\.(\)|\s.*\))$)");
    return description.trimmed().isEmpty() || bare.match(description.trimmed()).hasMatch();
}

Error corvixError(CorvixErrorCode code)
{
    return {kDXCorvixServiceErrorDomain, code, stringForErrorCode(code)};
}

bool isCorvixError(const Error& error, CorvixErrorCode code)
{
    return error.is(kDXCorvixServiceErrorDomain, code);
}
