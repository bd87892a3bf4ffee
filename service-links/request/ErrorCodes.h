#pragma once

#include "platform/Error.h"

/// The codes of `kDXCorvixServiceErrorDomain`. They travel in replies: the values are fixed.
enum CorvixErrorCode : int {
    ErrorCodeSuccess = 0,
    ErrorCodeUnknown = 1,
    ErrorCodeDatabase = 2,
    ErrorCodeInvalidParameter = 3,
    ErrorCodeNoAuthority = 4,
    ErrorCodeLaunchDatabase = 5,
    ErrorCodeInvalidFile = 6,
    ErrorCodeFailedParsing = 7,
    ErrorCodeNotFoundDatabase = 8,
    ErrorCodeSameDatabaseName = 9,
    ErrorCodeRemoteLibrary = 10,
    ErrorCodeAlreadyRunning = 11,
    ErrorCodeSocket = 12,
    ErrorCodeNotFoundItems = 13,
    ErrorCodeInvalidResponse = 14,
    ErrorCodeConvertData = 15,
    ErrorCodeExceptionOccured = 16,
    ErrorCodePartialSuccess = 17,
    ErrorCodeInvalidUser = 18,
    ErrorCodeNotSupportMethod = 19,
    ErrorCodeOperationFailed = 20,
    ErrorCodeCreate = 21,
    ErrorCodeDelete = 22,
    ErrorCodeUpdate = 23,
    ErrorCodeSearch = 24,
    ErrorCodeNotFoundFile = 25,
    ErrorCodeFailedAuthentication = 26,
    ErrorCodeNotSharedLibrary = 27,
    ErrorCodeNotLaunchedUploadServer = 28,
    ErrorCodeNotLaunchedDownloadServer = 29,
    ErrorCodeHTTP = 30,
    ErrorCodeCannotConnect = 31,
    ErrorCodeNotCreatableLibrary = 32,
    ErrorCodeNotEditableLibrary = 33,
    ErrorCodeNotSuporrtedFormat = 34,
    ErrorCodeNoPermissionPath = 35,
    ErrorCodeNotCreateUploadLinkFile = 36,
    ErrorCodeNotFoundUploadFile = 37,
    ErrorCodeAlreadyLogin = 38,
    ErrorCodeExceedSessionCount = 39, ///< Only from servers that limit their sessions, which ours does not.
    ErrorCodeNotMatchVersion = 40,
    ErrorCodeNotCreateProject = 43,
    ErrorCodeNotUpdateProject = 44,
    ErrorCodeAlreadyExistProjectName = 45,
};

/// The wording of a code; for one that has none, the domain and the number.
QString stringForErrorCode(qint64 code);

/// The wording of a code for a user: for a code that has none on the wire, the client's own words, and never a bare
/// domain and number.
QString wordsForErrorCode(qint64 code);

/// Whether a description says no more than a domain and a number, as "(DXCorvixServiceErrorDomain error 5.)" does.
bool isBareErrorDescription(const QString& description);

/// An error of the catalog's domain, described by the wording of its code.
Error corvixError(CorvixErrorCode code);

/// Whether the error is of the catalog's domain and has this code.
bool isCorvixError(const Error& error, CorvixErrorCode code);
