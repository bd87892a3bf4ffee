#pragma once

#include "catalog-client/core/Models.h"

#include <QString>

namespace client {

/// Where a catalog server is, and who we are to it.
struct DXConnection {
    QString address = QStringLiteral("127.0.0.1");
    int port = 8080;
    UserPtr user;

    /// Whether a request can be made: there is an address, and a user with an ID and a password.
    bool isComplete() const;

    /// The address of a path that is already percent-encoded: "http://host:port/path".
    QString url(const QString& path) const;

    /// "trovane://user@host:port", or "None".
    QString description() const;
};

} // namespace client
