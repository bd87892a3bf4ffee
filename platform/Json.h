#pragma once

#include "platform/Result.h"

#include <QByteArray>

/// JSON that keeps 64-bit integers digit for digit.
namespace json {

inline const QString kErrorDomain = QStringLiteral("JSON");

/// Reads an object or an array. Whole numbers come back as `qint64`, null as `values::null()`.
Result<QVariant> parse(const QByteArray& text);

/// Like `parse`, and fails unless the text holds an object.
Result<QVariantMap> parseObject(const QByteArray& text);

/// Compact text of a dictionary or a list.
QByteArray serialize(const QVariant& value);

} // namespace json
