#pragma once

#include <QString>

/// A number with the grouping of the user's locale: "12,345".
QString decimalString(qint64 number);

/// A size in decimal units, with a space before the unit: "1 byte", "999 bytes", "1.50 KB", "12.3 GB".
QString fileSizeString(qint64 bytes);

/// The exact size: "1,500 bytes".
QString fileSizeBytesString(qint64 bytes);
