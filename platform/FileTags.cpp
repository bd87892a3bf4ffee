#include "platform/FileTags.h"

#include "platform/NativePath.h"

#include <sys/xattr.h>

namespace files {

namespace {

const char* const kTagsAttribute = "user.xdg.tags";
constexpr QChar kCommaLookAlike(0x201A);

} // namespace

QStringList tags(const QString& path)
{
    QByteArray value(std::max<ssize_t>(0, ::getxattr(NativePath(path), kTagsAttribute, nullptr, 0)), '\0');
    if (value.isEmpty() || ::getxattr(NativePath(path), kTagsAttribute, value.data(), value.size()) != value.size())
        return {};
    return QString::fromUtf8(value).split(',', Qt::SkipEmptyParts).replaceInStrings(QString(kCommaLookAlike), ",");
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
