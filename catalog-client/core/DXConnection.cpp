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
    const bool isBareIPv6 = address.contains(':') && !address.startsWith('[');
    return formatText("http://%@:%ld", isBareIPv6 ? QString('[' + address + ']') : address, port) + path;
}

QString DXConnection::description() const
{
    if (address.isEmpty() || !user)
        return QStringLiteral("None");
    return formatText("trovane://%@@%@:%ld", user->id(), address, port);
}

} // namespace client
