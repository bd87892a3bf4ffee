/*
 * Turns what a user types as a server address into a host and a port, and back into text. `parse`
 * splits the text by its colons and brackets, then has `portIn` and `isHost` check the parts, and
 * one bad part rejects the whole. `text` adds brackets wherever `parse` would need them.
 */
#include "app/Window/Connect/ServerAddress.h"

#include <QRegularExpression>

namespace {

std::optional<int> portIn(const QString& digits)
{
    bool isNumber = false;
    const int port = digits.toInt(&isNumber);
    // `toInt` also takes a sign and leading blanks, so "+80" is turned away by its first
    // character. An empty text has already failed `isNumber`, so `front` isn't called on it.
    if (!isNumber || port < 1 || port > 65535 || !digits.front().isDigit())
        return std::nullopt;
    return port;
}

bool isHost(const QString& host)
{
    static const QRegularExpression anyBlankOrSeparator(QStringLiteral("[\\s/\\\\@?#\\[\\]]"));
    return !host.isEmpty() && !host.contains(anyBlankOrSeparator);
}

} // namespace

std::optional<ServerAddress> ServerAddress::parse(const QString& typed, int defaultPort)
{
    const QString text = typed.trimmed();
    QString host = text;
    std::optional<int> port = defaultPort;
    if (text.startsWith(u'[')) {
        const qsizetype end = text.indexOf(u']');
        if (end < 0)
            return std::nullopt;
        // For "[fe80::1]:38327", `end` is 8, the host is the 7 characters "fe80::1" and `rest` is
        // ":38327".
        host = text.mid(1, end - 1);
        const QString rest = text.mid(end + 1);
        if (!rest.isEmpty())
            port = rest.startsWith(u':') ? portIn(rest.mid(1)) : std::nullopt;
        if (!host.contains(u':'))
            return std::nullopt;
    } else if (text.count(u':') == 1) {
        host = text.section(u':', 0, 0);
        port = portIn(text.section(u':', 1));
    }
    // Two colons or more, without brackets, are an IPv6 address alone.
    if (!port || !isHost(host))
        return std::nullopt;
    return ServerAddress{host, *port};
}

QString ServerAddress::text(int defaultPort) const
{
    if (port == defaultPort)
        return host;
    return (host.contains(u':') ? '[' + host + ']' : host) + ':' + QString::number(port);
}
