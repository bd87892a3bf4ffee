/*
 * Keeps a map of the attached devices by id and mirrors it in the sidebar. The watcher's signals
 * fill and empty the map, and a selection in the sidebar comes back as an id that show looks up in
 * it.
 */
#include "app/import/devices/AttachedDevices.h"

#include "app/Sidebar/model/DXSidebarManager.h"
#include "app/Sidebar/model/SidebarHooks.h"
#include "app/Utils/DXCorvixAction.h"
#include "app/import/devices/DXContentIOSViewController.h"
#include "app/import/devices/DeviceFacts.h"

using devices::DevicePtr;

AttachedDevices::AttachedDevices(QObject* parent) : QObject(parent)
{
    auto* watcher = new devices::DeviceWatcher(this);
    watcher->added.observe(this, [this](const DevicePtr& device) { add(device); });
    watcher->removed.observe(this, [this](const DevicePtr& device) { remove(device); });
    sidebar::showDevice.provide(this, [this](const SidebarDevicePtr& device) { show(device->UUIDString); });
}

void AttachedDevices::add(const DevicePtr& device)
{
    m_devices.insert(device->id(), device);
    DXSidebarManager::sharedManager().deviceAdded(
        std::make_shared<SidebarDevice>(SidebarDevice{device->id(), device->name(), iconNameOf(*device)}));
}

void AttachedDevices::remove(const DevicePtr& device)
{
    m_devices.remove(device->id());
    // Emptying the browser also ends its session with the device. The guarded pointer is null if
    // the browser was never made or is already destroyed.
    if (m_browser && m_browser->device() == device)
        m_browser->setDevice(nullptr);
    DXSidebarManager::sharedManager().deviceRemoved(device->id());
}

void AttachedDevices::show(const QString& id)
{
    if (!m_browser)
        m_browser = new DXContentIOSViewController;
    DXCorvixAction::displayContentIOSView(m_browser);
    // An id that is no longer in the map yields a null device, which empties the browser.
    m_browser->setDevice(m_devices.value(id));
}
