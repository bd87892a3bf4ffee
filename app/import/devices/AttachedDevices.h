#pragma once

#include "platform/devices/DeviceWatcher.h"

#include <QPointer>

class DXContentIOSViewController;

/// Lists the attached cameras and cards in the sidebar, and shows the browser of the one that is selected there.
class AttachedDevices : public QObject {
public:
    explicit AttachedDevices(QObject* parent);

private:
    void add(const devices::DevicePtr& device);
    void remove(const devices::DevicePtr& device);
    void show(const QString& id);

    QHash<QString, devices::DevicePtr> m_devices;
    QPointer<DXContentIOSViewController> m_browser; ///< Made on first need, and owned by the window.
};
