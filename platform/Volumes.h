#pragma once

#include "platform/Result.h"

#include <QList>

/// A mounted file system.
struct Volume {
    QString mountPoint;
    QString name;       ///< Its label; else the mount point's last component, or "System" for the root.
    QString source;     ///< The device, or the address of a share such as "//nas/media".
    QString fileSystem; ///< "ext4", "cifs" and so on.
    bool isNetwork = false;
    bool isRemovable = false;
    bool isReadOnly = false;
};

namespace volumes {

/// The volumes that hold users' files: the kernel's own file systems are left out.
QList<Volume> mounted();

/// The volume that holds the path, or would hold it if it were made.
std::optional<Volume> containing(const QString& path);

/// The bytes that this user may still write there. The path need not exist yet.
Result<qint64> freeSpace(const QString& path);
Result<qint64> capacity(const QString& path);

} // namespace volumes
