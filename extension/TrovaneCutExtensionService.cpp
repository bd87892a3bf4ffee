/*
 * Builds the plug-in view, hangs its services on it and ties its life to the host's. The
 * constructor makes the view the application window, adds the services, shows it through the host
 * and then loads a library. When the host closes the view, extensionRelease deletes it, which
 * stops the services, and then emits finished.
 */
#include "extension/TrovaneCutExtensionService.h"

#include "app/Utils/AppProfile.h"
#include "app/Utils/DXNotificationService.h"
#include "app/Utils/Notifications.h"
#include "app/browser/search/DXScanStatusUpdater.h"
#include "catalog-client/core/DXLibrary.h"
#include "extension/TrovaneFCPXPluginViewController.h"
#include "extension/host/Host.h"
#include "extension/libraries/LibrarySession.h"
#include "extension/roundtrip/RoundTrip.h"
#include "platform/Log.h"

namespace extension {
namespace {

// Wraps a singleton's start and stop as the pair that addService wants: the first runs at once,
// the second when the view is destroyed.
template <typename Service>
void addSharedService(PluginWindow& window)
{
    window.addService([] { Service::sharedService().startService(); }, [] { Service::sharedService().stopService(); });
}

} // namespace

TrovaneCutExtensionService::TrovaneCutExtensionService(Host& host)
    : m_host(host), m_viewController(std::make_unique<TrovaneFCPXPluginViewController>())
{
    TrovaneFCPXPluginViewController& view = *m_viewController;
    AppProfile::current().window = &view;
    addSharedService<DXNotificationService>(view);
    addRoundTrip(view);
    addSharedService<DXScanStatusUpdater>(view);

    connect(&host, &Host::viewClosed, this, &TrovaneCutExtensionService::extensionRelease);
    host.showView(view);
    // Set up before loadLibrary runs, so that the first library to connect is logged as well.
    NOTI_LIBRARY_CONNECTED.observe(&view, [this](const client::LibraryPtr& library) {
        logLine("Library opened : %@ (host %@)", library->name(), hostInfoString());
    });
    loadLibrary(&view);
}

// Defined here, where the view controller is a complete type, which unique_ptr needs to delete it.
TrovaneCutExtensionService::~TrovaneCutExtensionService() = default;

QString TrovaneCutExtensionService::hostName() const
{
    // Section -1 is the piece after the last dot: "com.example.Editor" gives "Editor".
    return m_host.hostBundleIdentifier().section('.', -1);
}

QString TrovaneCutExtensionService::hostInfoString() const
{
    return formatText("%@ %@", hostName(), m_host.hostVersionString());
}

void TrovaneCutExtensionService::extensionRelease()
{
    // The view goes first, so that whoever hears finished already gets null from viewController().
    m_viewController.reset();
    emit finished();
}

} // namespace extension
