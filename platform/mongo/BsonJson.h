#pragma once

// Documents straight to JSON text, without values in between. Only for code that links libbson itself.

#include <QByteArray>

#include <bson/bson.h>

namespace mongo {

/// Appends the document as a JSON object, as `toVariantMap` and `QJsonDocument` together would write it: object IDs
/// as their hexadecimal text, integers exact. False, with `json` partly appended, for a value that JSON can't hold
/// (a date, binary data, or a number that is not finite).
bool appendJson(QByteArray& json, const bson_t& document);

} // namespace mongo
