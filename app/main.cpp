/*
 * Starts the desktop program and keeps it to one instance. Library paths from the command line go
 * to `DXAppDelegate::openFiles`, directly on a first start, or through `SingleInstance::asked`
 * when a later process hands them over. Signals and the termination handler are wired before the
 * event loop runs, and the loop's result becomes the exit status.
 */
#include "app/DXAppDelegate.h"
#include "app/SingleInstance.h"
#include "app/Utils/AppProfile.h"
#include "app/Utils/DXAlertBox.h"
#include "platform/Process.h"
#include "platform/Texts.h"
#include "service-links/red-clip/DXR3DClip.h"

namespace {

QStringList packagesOnCommandLine()
{
    QCommandLineParser parser;
    parser.setApplicationDescription(LocalizedString("app.description"));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument("library", LocalizedString("app.argument.library"), "[library.trovane...]");
    parser.process(*qApp);

    QStringList paths;
    // The paths may be used by another process with its own working directory, so they are made
    // absolute here: `a/../b.trovane` given in `/home/u` becomes `/home/u/b.trovane`.
    for (const QString& argument : parser.positionalArguments())
        paths << QDir::cleanPath(QFileInfo(argument).absoluteFilePath());
    return paths;
}

int runAsSecondInstance(const QStringList& packages)
{
    // A start without paths ends in the refusal even when the hand-over worked.
    if (SingleInstance::handOver(packages) && !packages.isEmpty())
        return EXIT_SUCCESS;
    return DXAlertBox::refuseToRun(LocalizedString("app.already.running"));
}

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    prepareApplication("TrovaneDesk", TROVANE_VERSION, "trovanedesk");

    const QStringList packages = packagesOnCommandLine();
    SingleInstance instance;
    if (!instance.claim())
        return runAsSecondInstance(packages);

    DXR3DInitialize();
    DXAppDelegate app;
    QObject::connect(&instance, &SingleInstance::asked, &app, &DXAppDelegate::openFiles);
    QObject::connect(&app, &DXAppDelegate::finished, &QCoreApplication::exit);
    processes::onTerminationRequest([&app] { app.quit(); });
    app.openFiles(packages);
    app.launch();

    const int status = QApplication::exec();
    // Work that hangs on a dead server or volume must neither keep the process nor outlive what it uses.
    if (!dispatch::waitForBackground(std::chrono::seconds(5)))
        std::_Exit(status);
    DXR3DFinalize();
    return status;
}
