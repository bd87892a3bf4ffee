/*
 * Searches for all devices anew when a volume or a USB node comes or goes, and posts what differs.
 * look() gives the slow search to the queue, and compare() sets its result against m_known.
 */
#include "platform/devices/DeviceWatcher.h"

namespace devices {
namespace {

const QString kUsbFolder = QStringLiteral("/dev/bus/usb");

/// A new device's node is there before the user has been given access to it.
constexpr auto kSettlingTime = 1s;

QList<DevicePtr> attachedDevices()
{
    QList<DevicePtr> found = QFile::exists(kUsbFolder) ? attachedCameras() : QList<DevicePtr>();
    for (const Volume& volume : volumes::mounted()) {
        if (const DevicePtr card = volume.isNetwork ? nullptr : cardAt(volume.mountPoint, volume.name))
            found << card;
    }
    return found;
}

// Compares ids, since each search makes new objects for the same devices.
bool holds(const QList<DevicePtr>& devices, const DevicePtr& wanted)
{
    return std::ranges::any_of(devices, [&](const DevicePtr& device) { return device->id() == wanted->id(); });
}

} // namespace

DeviceWatcher::DeviceWatcher(QObject* parent) : QObject(parent)
{
    m_volumes.mounted.observe(this, [this] { look(); });
    m_volumes.unmounted.observe(this, [this] { look(); });
    // The watcher isn't recursive, and the device nodes lie one level down, in a folder for each
    // bus.
    for (const QFileInfo& bus : QDir(kUsbFolder).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot))
        m_usbBuses.addPath(bus.filePath());
    connect(&m_usbBuses, &QFileSystemWatcher::directoryChanged, this,
            [this] { m_settling.once(kSettlingTime, [this] { look(); }); });
    look();
}

void DeviceWatcher::look()
{
    m_queue.run(this, attachedDevices, [this](const QList<DevicePtr>& now) { compare(now); });
}

void DeviceWatcher::compare(const QList<DevicePtr>& now)
{
    // Goes through a copy, because m_known shrinks in the loop. Removals come first, so a camera
    // moved to another port is reported gone before it is reported new. A device that stays keeps
    // its first object, and with it any open session.
    for (const DevicePtr& device : QList(m_known)) {
        if (!holds(now, device)) {
            m_known.removeOne(device);
            removed.post(device);
        }
    }
    for (const DevicePtr& device : now) {
        if (!holds(m_known, device)) {
            m_known << device;
            added.post(device);
        }
    }
}

} // namespace devices
