#pragma once

#include <QString>

/// The hardware behind a volume. What the system doesn't tell stays empty.
struct Drive {
    QString vendor;
    QString model;
    QString protocol; ///< "USB", "SATA" and so on.

    /// `device` is a volume's source, such as "/dev/sdb1".
    static Drive ofDevice(const QString& device);
    /// `disk` is the kernel's folder of a whole disk, such as "/sys/devices/…/block/sdb".
    static Drive ofDisk(const QString& disk);
};
