#pragma once

#include <QString>

/// A form's file names travel in quotes, with quote marks and line breaks percent-encoded and all else as it is.
namespace http {

/// Also encodes a "%" that would read as one of those codes, so that every name arrives unchanged.
QString encodeFormFileName(const QString& name);
QString decodeFormFileName(const QString& encoded);

} // namespace http
