#pragma once

#include "platform/Result.h"

#include <string_view>

namespace docserver {

inline const QString kErrorDomain = QStringLiteral("DocumentServer");

/// Drivers know these numbers.
enum class Code {
    InternalError = 1,
    BadValue = 2,
    FailedToParse = 9,
    TypeMismatch = 14,
    IllegalOperation = 20,
    NamespaceNotFound = 26,
    IndexNotFound = 27,
    PathNotViable = 28,
    ConflictingUpdateOperators = 40,
    CursorNotFound = 43,
    CommandNotFound = 59,
    ImmutableField = 66,
    InvalidOptions = 72,
    InvalidNamespace = 73,
    IndexKeySpecsConflict = 86,
    ShutdownInProgress = 91,
    CommandNotSupported = 115,
    ObjectTooLarge = 10334,
    DuplicateKey = 11000,
};

/// `subject` is the name or value at fault, and ends the message.
inline Error failure(Code code, const QString& message, std::string_view subject = {})
{
    const QString suffix =
        subject.empty() ? QString() : ": " + QString::fromUtf8(subject.data(), qsizetype(subject.size()));
    return {kErrorDomain, int(code), message + suffix};
}

/// The code that a client is told. Failures of the disk or of SQLite have none of their own.
inline int replyCode(const Error& error)
{
    return error.domain == kErrorDomain ? error.code : int(Code::InternalError);
}

} // namespace docserver
