#pragma once

#include <QStringList>

/// A service that was found on the local network. Its name tells it from the others of its type.
struct NetService {
    QString name;

    /// These are empty until it has been resolved.
    QString hostName;
    int port = 0;
    QStringList addresses;       ///< Numeric, the most useful first.
    QMap<QString, QString> text; ///< What the announcement says besides, as keys and values.

    QString ipAddress() const { return addresses.value(0); }
};

/// The name under which each running application announces its catalog server.
inline const QString kCatalogServiceName = QStringLiteral("corvixservice");
/// The key under which that announcement names the port of the catalog server, which is not the announced one.
inline const QString kCatalogPortKey = QStringLiteral("catalogport");

/// The service type of a name: "_corvixservice._tcp.".
inline QString serviceTypeWithName(const QString& name)
{
    return '_' + name + "._tcp.";
}
