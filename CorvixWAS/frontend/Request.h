#pragma once

#include "CorvixWAS/access/DXUser.h"

#include <QStringList>

#include <memory>

namespace server {

class DXLibrary;
using LibraryPtr = std::shared_ptr<DXLibrary>;

/// A REST request as a resource sees it, once it has passed authentication and the session and authority checks.
struct Request {
    QString method;
    QStringList resources;           ///< The decoded path components after the resource's own name.
    QMap<QString, QString> query;    ///< Still percent-encoded.
    std::optional<QVariantMap> body; ///< Nothing unless the body is a JSON object.
    DXUser requestor;                ///< On a path that needs no login: no ID and no rights.
    LibraryPtr library;              ///< Set for the resources of a library.
    QString host;                    ///< The name by which the client reached this server, without the port.
    QString peerAddress;
    QString deviceUUID;
    std::optional<QString> clientType;

    bool isGet() const;
    bool isPost() const;

    /// A value of the body; invalid when there is none.
    QVariant value(const QString& key) const { return body ? body->value(key) : QVariant(); }

    /// The body's "items"; empty when that is missing or no array.
    QVariantList items() const;

    /// The request as the resource named by the first of `resources` sees it.
    Request descend() const;
};

} // namespace server
