// Runs the catalog service without the application, for tests and for trying the REST interface by hand:
//
//     catalog-host --port 38317
//
// It prints one line with the port and the local account's Basic credentials, and shuts down when its input closes.

#include "platform/Clock.h"
#include "platform/FileDescriptor.h"
#include "platform/Identifiers.h"
#include "platform/Json.h"
#include "platform/Log.h"
#include "platform/Process.h"
#include "platform/PropertyList.h"
#include "platform/http/Client.h"
#include "service-links/catalog-link/CatalogLink.h"
#include "service-links/request/DXUtilities.h"
#include "service-links/request/Vocabulary.h"

#include <fcntl.h>
#include <unistd.h>

#include <future>

namespace {

constexpr auto kLoadLimit = 120s;
constexpr auto kFileServerLimit = 10s;

/// As the application would, enters libraries made over REST in the registry file, so that they last.
Result<> rememberLibraries(const QVariantList& created)
{
    const QString path = DXUtilities::localLibraryFilePath();
    auto file = plist::readMapOrEmpty(path);
    RETURN_IF_FAILED(file);
    QVariantList entries = file->value(kDXCorvixLibrary).toList();
    for (const QVariant& entry : created) {
        const auto hasSameName = [&](const QVariant& other) {
            return other.toMap().value(kDXLibraryDatabaseName) == entry.toMap().value(kDXLibraryDatabaseName);
        };
        if (std::ranges::none_of(entries, hasSameName))
            entries.append(entry);
    }
    file->insert(kDXCorvixLibrary, entries);
    return plist::write(path, *file);
}

ipc::Exports clientExports()
{
    using namespace DXCorvixClient;
    ipc::Exports exports;
    exports.on(corvixServiceLaunched, [] {});
    exports.on(corvixLibraryDidLoad, [] {});
    exports.on(corvixLibrary, [](const QString&, int) {});
    exports.on(corvixLibraryIndexing, [](const QString&, double) {});
    exports.on(corvixManualScanForLiveFolderWithID, [](const QString&, const QString&, const QString&) {});
    exports.on(corvixScanStatusForLiveFolderWithDBName, [](const QString&) { return QVariantMap(); });
    exports.on(corvixLibraryCreatedWithLibraries, [](const QVariantList& created) {
        if (const auto saved = rememberLibraries(created); !saved)
            logLine("catalog-host: %@", saved.error());
    });
    return exports;
}

Result<> waitFor(const std::function<void(Completion<>)>& start)
{
    const auto outcome = std::make_shared<std::promise<Result<>>>();
    start([outcome](Result<> result) { outcome->set_value(std::move(result)); });
    return outcome->get_future().get();
}

/// The launch does not wait for the upload and download servers, but whoever reads our line may use them at once.
void waitForFileServers(int port)
{
    const QDeadlineTimer deadline(kFileServerLimit);
    for (const int offset : {kDXUploadPortOffset, kDXDownloadPortOffset}) {
        const http::Request probe{.url = QStringLiteral("http://127.0.0.1:%1/").arg(port + offset), .timeout = 5s};
        while (!http::send(probe) && !deadline.hasExpired())
            std::this_thread::sleep_for(2ms);
    }
}

/// Gives the line to print.
Result<QByteArray> start(CatalogLink& link, int port)
{
    RETURN_IF_FAILED(waitFor([&](Completion<> done) { link.launchWebServerWithPort(port, std::move(done)); }));
    RETURN_IF_FAILED(link.connection().call(DXCorvixService::loadLibraryWithCompletion, {}, kLoadLimit));
    const auto password = link.connection().call(DXCorvixService::getLocalAccountPasswordCompletion);
    RETURN_IF_FAILED(password);
    waitForFileServers(port);
    return json::serialize(QVariantMap{{"port", port}, {"id", kDXLocalUserID}, {"password", MD5String(*password)}}) +
           '\n';
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption portOption("port", "The port of the REST interface.", "port",
                                        QString::number(kDXCorvixDefaultPort));
    parser.addHelpOption();
    parser.addOption(portOption);
    parser.process(application);
    const int port = parser.value(portOption).toUShort();
    if (port == 0)
        parser.showHelp(EXIT_FAILURE);

    // Whatever the services print must not mix with our one line.
    const FileDescriptor output(::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 0));
    ::dup2(STDERR_FILENO, STDOUT_FILENO);

    CatalogLink link(clientExports(), kDXCorvixServiceName);
    const auto line = start(link, port);
    if (!line) {
        logLine("catalog-host: %@ (error %d)", line.error(), line.error().code);
        return EXIT_FAILURE;
    }
    output.writeAll(*line);

    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [] {
        char ignored[256];
        if (::read(STDIN_FILENO, ignored, sizeof ignored) <= 0)
            QCoreApplication::quit();
    });
    processes::onTerminationRequest(QCoreApplication::quit);
    QCoreApplication::exec();

    return waitFor([&](Completion<> done) { link.stopWebServer(std::move(done)); }) ? EXIT_SUCCESS : EXIT_FAILURE;
}
