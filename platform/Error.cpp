/*
 * Builds errors in the POSIX domain and recognises them by domain and code, never by their
 * wording.
 */
#include "platform/Error.h"

#include <cerrno>
#include <system_error>

Error Error::posix(int number, const QString& action)
{
    const QString reason = QString::fromStdString(std::generic_category().message(number));
    return {kPosixErrorDomain, number, action + ": " + reason + "."};
}

Error Error::cancelled()
{
    return {kPosixErrorDomain, ECANCELED, "The operation was cancelled."};
}

bool Error::isCancelled() const
{
    return is(kPosixErrorDomain, ECANCELED);
}

bool Error::isNotFound() const
{
    // ENOTDIR means that a parent in the path is no folder.
    return is(kPosixErrorDomain, ENOENT) || is(kPosixErrorDomain, ENOTDIR);
}
