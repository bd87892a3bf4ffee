#pragma once

#include <QDateTime>
#include <QVariantMap>

namespace client {

/// One login on this computer's catalog server.
struct DXSession {
    QString userID;
    QString userName;
    QString host;
    QString deviceUUID;
    QString clientType;
    QDateTime loginDate;

    static DXSession fromDictionary(const QVariantMap& dictionary);
    QString description() const;
};

} // namespace client
