#pragma once

#include "platform/Clock.h"
#include "platform/VolumeWatcher.h"
#include "platform/devices/Device.h"

#include <QFileSystemWatcher>

namespace devices {

/// Says when cameras and cards come and go, beginning with those that are there. Main thread.
class DeviceWatcher : public QObject {
    Q_OBJECT

public:
    explicit DeviceWatcher(QObject* parent = nullptr);

    Notification<DevicePtr> added;
    Notification<DevicePtr> removed;

private:
    void look();
    void compare(const QList<DevicePtr>& now);

    VolumeWatcher m_volumes;
    QFileSystemWatcher m_usbBuses;
    Timer m_settling;
    QList<DevicePtr> m_known;
    dispatch::Queue m_queue;
};

} // namespace devices
