#include "app/Utils/AppProfile.h"
#include "app/Utils/DXAlertBox.h"
#include "extension-variants/ExtensionProfile.h"
#include "extension/TrovaneCutExtensionService.h"
#include "extension/host/Host.h"
#include "platform/FileDescriptor.h"
#include "platform/Folders.h"
#include "platform/Paths.h"
#include "platform/Process.h"
#include "platform/Texts.h"

using namespace extension;

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    prepareApplication("CutExtensionService", TROVANE_VERSION, "trovanedesk-extension");
    installProfile();

    // Two would work through the same queues, and overwrite each other's lists.
    const auto lock = FileDescriptor::tryLock(paths::join(folders::runtime(), "CutExtensionService.lock"));
    if (!lock)
        return DXAlertBox::refuseToRun(LocalizedString("extension.already.running"));

    WindowHost host;
    TrovaneCutExtensionService service(host);
    QObject::connect(&service, &TrovaneCutExtensionService::finished, [] { QCoreApplication::exit(); });
    processes::onTerminationRequest([&service] { service.extensionRelease(); });
    const int status = QApplication::exec();

    // Work that hangs on a dead server or volume must not keep the process.
    if (!dispatch::waitForBackground(std::chrono::seconds(5)))
        std::_Exit(status);
    return status;
}
