/*
 * Keeps an account's ID as UTF-8 in an extended attribute, written through an open descriptor and
 * read back by path.
 */
#include "platform/FileSender.h"

#include "platform/NativePath.h"

#include <sys/xattr.h>

namespace files {

Result<> setSender(int descriptor, const QString& accountID)
{
    const QByteArray value = accountID.toUtf8();
    if (::fsetxattr(descriptor, kSenderAttribute, value.constData(), value.size(), 0) != 0)
        return Error::posix(errno, "Could not note who sent a file");
    return {};
}

QString senderOf(const QString& path)
{
    const NativePath item(path);
    // The first call only asks for the size, and its -1 on failure becomes 0. A value that changes
    // size before the second call counts as unknown.
    QByteArray value(std::max<ssize_t>(0, ::lgetxattr(item, kSenderAttribute, nullptr, 0)), '\0');
    if (value.isEmpty() || ::lgetxattr(item, kSenderAttribute, value.data(), value.size()) != value.size())
        return {};
    return QString::fromUtf8(value);
}

} // namespace files
