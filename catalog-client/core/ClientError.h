#pragma once

#include "platform/Error.h"

namespace client {

/// The domain of the errors that the client makes itself. The catalog server's pass through in their own.
inline const QString kClientErrorDomain = QStringLiteral("CORVIX SDK");

/// Users quote these numbers: they are fixed.
enum class ClientError {
    MissingParameter = 10000,
    InvalidParameter = 10001,
    AlreadyExists = 10002,
    CannotSave = 10003,
    TreeChangeFailed = 10004, ///< An unusable reply to a change of the project tree, or a project that holds assets.
    NoAuthority = 10005,
    InvalidResponse = 10006,
    BatchFailed = 10007,
    BatchPartlyFailed = 10008,
    FileNotFound = 10009,
    CannotCreateLibrary = 10010,
    CannotCreateBookmark = 10011,
    CannotSaveBookmarks = 10012,
    InvalidSearchString = 10013,
    UnbalancedQuotes = 10014,
    MisplacedOperator = 10015,
    ThumbnailUploadFailed = 10016,
    OperationFailed = 10017, ///< Annotations can't be copied, or a search reply can't be read.
    RestoreFailed = 10019,
    LibraryLocked = 10020,
    NeedsUpdate = 10022,
    CannotDeleteLockFile = 10023,
};

/// A client error described by the wording of a text key.
Error clientError(ClientError code, const QString& textKey);

inline bool isClientError(const Error& error, ClientError code)
{
    return error.is(kClientErrorDomain, static_cast<int>(code));
}

/// The errors that many operations share.
Error missingParameterError();   ///< 10000
Error invalidParameterError();   ///< 10001
Error noNetworkAuthorityError(); ///< 10005

} // namespace client
