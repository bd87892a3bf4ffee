#include "platform/Drive.h"

#include "platform/Files.h"
#include "platform/Paths.h"

#include <QFile>
#include <QRegularExpression>

namespace {

QString firstLineOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readLine()).trimmed() : QString();
}

/// The kernel's path of a disk leads through the buses that it hangs on.
QString protocolOf(const QString& kernelPath)
{
    static constexpr std::pair<const char*, const char*> kBuses[] = {
        {"/usb", "USB"}, {"/nvme", "NVMe"}, {"/mmc", "Secure Digital"}, {"/ata", "SATA"}};
    for (const auto& [folder, name] : kBuses) {
        if (kernelPath.contains(folder))
            return name;
    }
    return {};
}

} // namespace

Drive Drive::ofDevice(const QString& device)
{
    const QString node = files::resolved(device).valueOr({});
    if (!node.startsWith("/dev/"))
        return {};
    const auto entry = files::resolved(paths::join("/sys/class/block", paths::fileName(node)));
    if (!entry)
        return {};
    return ofDisk(files::exists(paths::join(*entry, "partition")) ? paths::parent(*entry) : *entry);
}

Drive Drive::ofDisk(const QString& disk)
{
    QString vendor = firstLineOf(paths::join(disk, "device/vendor"));
    // Virtual and PCI disks give the bus's vendor number, such as "0x1af4", which says nothing to a person.
    if (static const QRegularExpression number("^0x[0-9a-fA-F]+$"); number.match(vendor).hasMatch())
        vendor.clear();
    return {vendor, firstLineOf(paths::join(disk, "device/model")), protocolOf(disk)};
}
