#pragma once

#include "platform/Result.h"

#include <QByteArray>

/// Property lists, XML and binary. Null and missing values are left out when writing.
namespace plist {

inline const QString kErrorDomain = QStringLiteral("PropertyList");

enum class Format { Xml, Binary };

Result<QVariant> parse(const QByteArray& data);
QByteArray serialize(const QVariant& value, Format format = Format::Xml);

/// Reads a file or an embedded resource. `Error::isNotFound` tells a missing file from a damaged one.
Result<QVariant> read(const QString& path);
Result<QVariantMap> readMap(const QString& path);
Result<QVariantList> readList(const QString& path);

/// A missing file is an empty dictionary; one that can't be read is an error.
Result<QVariantMap> readMapOrEmpty(const QString& path);

/// A missing file is an empty dictionary. So is a damaged one, once it has been set aside (`files::setAside`) so
/// that the next save can't destroy it; failing to set it aside is an error.
Result<QVariantMap> readMapOrSetAside(const QString& path);

/// Replaces the file atomically. Its folder must exist.
Result<> write(const QString& path, const QVariant& value, Format format = Format::Xml);

} // namespace plist
