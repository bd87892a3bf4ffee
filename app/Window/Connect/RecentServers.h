#pragma once

#include <QList>
#include <QString>

/// A catalog server as the connect sheet offers it.
struct NamedServer {
    QString name;
    QString address;

    bool operator==(const NamedServer&) const = default;
};

/// The last ten servers that the user connected to, kept in the preferences.
namespace recentServers {

/// Newest first. Entries that lack a name or an address are left out, and stay stored.
QList<NamedServer> list();

/// A known address keeps its place; a new one goes first, and replaces any entry of the same name. `announcedName` is
/// the server's name on the network, and may be empty.
void add(const QString& address, const QString& announcedName);

void clear();

} // namespace recentServers
