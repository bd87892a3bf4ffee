#pragma once

#include <QString>

/// A number with the grouping of the user's locale: "12,345".
QString decimalString(qint64 number);

/// What stands for a size that isn't known yet, as that of a file still being sent: any negative size.
inline constexpr qint64 kUnknownFileSize = -1;

/// A size in decimal units, with a space before the unit: "1 byte", "999 bytes", "1.50 KB", "12.3 GB"; an unknown
/// size reads "Size unknown".
QString fileSizeString(qint64 bytes);

/// The exact size: "1,500 bytes"; an unknown one as above.
QString fileSizeBytesString(qint64 bytes);
