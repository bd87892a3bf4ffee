#include "service-links/request/ErrorCodes.h"

#include "platform/Texts.h"
#include "service-links/request/Vocabulary.h"

namespace {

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
        if (known == code)
            return LocalizedString(key);
    }
    return formatText("(%@ error %ld.)", kDXCorvixServiceErrorDomain, code);
}

Error corvixError(CorvixErrorCode code)
{
    return {kDXCorvixServiceErrorDomain, code, stringForErrorCode(code)};
}

bool isCorvixError(const Error& error, CorvixErrorCode code)
{
    return error.is(kDXCorvixServiceErrorDomain, code);
}
