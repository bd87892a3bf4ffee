#pragma once

#include <QString>

/// A number with the grouping of the user's locale: "12,345".
QString decimalString(qint64 number);

/// A size in decimal units: "1Byte", "999Bytes", "1.50KB", "12.3GB".
QString fileSizeString(qint64 bytes);

/// The exact size: "1,500Bytes".
QString fileSizeBytesString(qint64 bytes);
