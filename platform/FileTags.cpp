#include "platform/FileTags.h"

#include "platform/NativePath.h"

#include <sys/xattr.h>

namespace files {

namespace {

const char* const kTagsAttribute = "user.xdg.tags";
constexpr QChar kCommaLookAlike(0x201A);
/// Another program may change the tags between asking for their size and reading them; then both are asked again.
constexpr int kReadAttempts = 5;

/// Whether the failure means that there are no tags: none set, or a file system that keeps none.
bool meansNone(int error)
{
    return error == ENODATA || error == ENOTSUP;
}

} // namespace

Result<QStringList> readTags(const QString& path)
{
    const NativePath file(path);
    for (int attempt = 0; attempt < kReadAttempts; ++attempt) {
        const ssize_t size = ::getxattr(file, kTagsAttribute, nullptr, 0);
        if (size <= 0) {
            if (size == 0 || meansNone(errno))
                return QStringList();
            return Error::posix(errno, "Could not read the tags of " + path);
        }
        QByteArray value(size, '\0');
        const ssize_t read = ::getxattr(file, kTagsAttribute, value.data(), value.size());
        if (read >= 0) {
            value.truncate(read); // they may have shrunk meanwhile
            return QString::fromUtf8(value)
                .split(',', Qt::SkipEmptyParts)
                .replaceInStrings(QString(kCommaLookAlike), ",");
        }
        if (meansNone(errno))
            return QStringList();
        if (errno != ERANGE)
            return Error::posix(errno, "Could not read the tags of " + path);
    }
    return Error{kPosixErrorDomain, ERANGE,
                 "Could not read the tags of " + path + ": another program kept changing them. Try again."};
}

QStringList tags(const QString& path)
{
    return readTags(path).valueOr({});
}

Result<> setTags(const QString& path, const QStringList& tags)
{
    const QByteArray value = QStringList(tags).replaceInStrings(",", QString(kCommaLookAlike)).join(',').toUtf8();
    const NativePath file(path);
    const int status = value.isEmpty() ? ::removexattr(file, kTagsAttribute)
                                       : ::setxattr(file, kTagsAttribute, value.constData(), value.size(), 0);
    if (status != 0 && errno != ENODATA)
        return Error::posix(errno, "Could not tag " + path);
    return {};
}

} // namespace files
