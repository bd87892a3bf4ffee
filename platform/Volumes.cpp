#include "platform/Volumes.h"

#include "platform/Files.h"
#include "platform/NativePath.h"
#include "platform/Paths.h"

#include <QRegularExpression>

#include <mntent.h>
#include <sys/statvfs.h>

namespace volumes {

namespace {

const QStringList kNetworkFileSystems = {"cifs", "smb3", "smbfs", "nfs",        "nfs4",        "afs",
                                         "ceph", "9p",   "davfs", "fuse.sshfs", "fuse.rclone", "fuse.gvfsd-fuse"};

/// The labels of disks, by device.
QHash<QString, QString> diskLabels()
{
    const QString folder = "/dev/disk/by-label";
    QHash<QString, QString> labels;
    for (const QString& name : files::list(folder).valueOr({})) {
        const QByteArray label = QByteArray::fromPercentEncoding(name.toUtf8().replace("\\x", "%"));
        labels.insert(files::resolved(paths::join(folder, name)).valueOr({}), QString::fromUtf8(label));
    }
    return labels;
}

/// Every mount, in the order of mounting.
QList<Volume> mountTable()
{
    const std::unique_ptr<FILE, int (*)(FILE*)> table(::setmntent("/proc/self/mounts", "re"), ::endmntent);
    const QHash<QString, QString> labels = diskLabels();
    QList<Volume> all;
    mntent entry{};
    for (char buffer[16 * 1024]; table && ::getmntent_r(table.get(), &entry, buffer, sizeof buffer);) {
        Volume volume{.mountPoint = entry.mnt_dir, .source = entry.mnt_fsname, .fileSystem = entry.mnt_type};
        volume.name =
            labels.value(volume.source, volume.mountPoint == "/" ? "System" : paths::fileName(volume.mountPoint));
        volume.isNetwork = kNetworkFileSystems.contains(volume.fileSystem);
        volume.isRemovable = volume.mountPoint.startsWith("/media/") || volume.mountPoint.startsWith("/run/media/");
        volume.isReadOnly = ::hasmntopt(&entry, MNTOPT_RO) != nullptr;
        all.append(volume);
    }
    return all;
}

bool holdsUserFiles(const Volume& volume)
{
    static const QRegularExpression systemFolder("^/(proc|sys|dev|boot|snap|run(?!/media/))(/|$)");
    return volume.isNetwork || !volume.mountPoint.contains(systemFolder);
}

QString nearestExisting(QString path)
{
    while (!path.isEmpty() && !files::exists(path) && path != "/")
        path = paths::parent(path);
    return path;
}

Result<struct statvfs> usage(const QString& path)
{
    struct statvfs status {};
    if (::statvfs(NativePath(nearestExisting(path)), &status) != 0)
        return Error::posix(errno, "Could not measure the volume of " + path);
    return status;
}

} // namespace

QList<Volume> mounted()
{
    QList<Volume> all = mountTable();
    all.removeIf([](const Volume& volume) { return !holdsUserFiles(volume); });
    return all;
}

std::optional<Volume> containing(const QString& path)
{
    const QString real = files::resolved(nearestExisting(path)).valueOr({});
    std::optional<Volume> innermost;
    for (const Volume& volume : mountTable()) {
        if (paths::isAtOrBelow(real, volume.mountPoint) &&
            (!innermost || volume.mountPoint.size() >= innermost->mountPoint.size()))
            innermost = volume;
    }
    return innermost;
}

Result<qint64> freeSpace(const QString& path)
{
    const auto status = usage(path);
    RETURN_IF_FAILED(status);
    return static_cast<qint64>(status->f_bavail * status->f_frsize);
}

Result<qint64> capacity(const QString& path)
{
    const auto status = usage(path);
    RETURN_IF_FAILED(status);
    return static_cast<qint64>(status->f_blocks * status->f_frsize);
}

} // namespace volumes
