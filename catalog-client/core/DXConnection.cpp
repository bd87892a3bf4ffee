#include "catalog-client/core/DXConnection.h"

#include "catalog-client/core/DXUser.h"
#include "platform/Format.h"

namespace client {

bool DXConnection::isComplete() const
{
    return !address.isEmpty() && user && !user->id().isEmpty() && !user->password().isEmpty();
}

QString DXConnection::url(const QString& path) const
{
    // Joined by hand: every request asks for its address, and a pattern would be read anew each time.
    const bool isBareIPv6 = address.contains(':') && !address.startsWith('[');
    const QString host = isBareIPv6 ? '[' + address + ']' : address;
    return QStringLiteral("http://") + host + u':' + QString::number(port) + path;
}

QString DXConnection::description() const
{
    if (address.isEmpty() || !user)
        return QStringLiteral("None");
    return formatText("trovane://%@@%@:%ld", user->id(), address, port);
}

} // namespace client
