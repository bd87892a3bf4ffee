#pragma once

#include <QString>

namespace DXDRMChecker {

/// Whether the file is copy-protected media. Reads the disk.
bool isDRMContent(const QString& path);

} // namespace DXDRMChecker
