/*
 * Builds a URL by leaving host and port as they are and percent-encoding the rest except "/", so
 * "studio:4002/copy/a?%41.mov" gets the path "/copy/a%3F%2541.mov".
 */
#include "catalog-client/core/ServerAddress.h"

namespace client {

QUrl urlFromServerAddress(const QString& address)
{
    const QString scheme = "http://";
    const QString rest = address.startsWith(scheme) ? address.mid(scheme.size()) : address;
    if (rest.isEmpty())
        return {};
    const QString host = rest.section(u'/', 0, 0);
    return QUrl::fromEncoded((scheme + host).toUtf8() + QUrl::toPercentEncoding(rest.mid(host.size()), "/"));
}

} // namespace client
