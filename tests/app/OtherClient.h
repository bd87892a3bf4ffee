#pragma once

#include "catalog-client/core/Models.h"

#include <QVariantMap>

namespace support {

/// Another user's program on another computer, beside the application under test: it reaches the open library over
/// REST with an account of its own, which it makes, and the library is shared with it.
class OtherClient {
public:
    OtherClient();

    /// Sets fields of one asset, and gives the reply's code.
    qint64 update(const client::AssetPtr& asset, const QVariantMap& fields) const;

    /// Adds records of images, "Still 0" and on, that have no files yet, to a project's top level or to none; gives
    /// the reply's code.
    qint64 addImages(int count, const QString& projectID = {}) const;

    /// Makes a project, and gives its ID.
    QString addProject(const QString& name) const;

private:
    QVariantMap send(const QString& resource, const QVariantMap& body) const;

    QString m_prefix;
    QString m_library;
    QString m_device;
};

} // namespace support
