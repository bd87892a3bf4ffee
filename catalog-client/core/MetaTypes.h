#pragma once

#include <QVariantMap>

namespace client {

/// What kind of value a key of an asset's document holds.
enum class MetaValueType { String = 0, Boolean = 1, Integer = 2, LongLong = 3, Date = 4 };

/// Each key's type name ("string", "boolean", "integer", "longlong" or "date"), from the resource "metatype.plist".
const QVariantMap& assetMetaDictory();

/// A key that the table lacks holds a text.
MetaValueType metaTypeFromString(const QString& key);

} // namespace client
