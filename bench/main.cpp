// The entry of every benchmark program. Its arguments are the rows to measure.

#include "bench/Bench.h"
#include "platform/Log.h"

#ifdef QT_WIDGETS_LIB
using Application = QApplication;
#else
using Application = QCoreApplication;
#endif

namespace {

/// The window system of no display, with one screen of an ordinary desktop: the application fits its windows to the
/// screen, and the offscreen platform's own screen is smaller than any that a user has.
QByteArray offscreenPlatform(const QString& home)
{
    QFile file(home + "/screen.json");
    const QByteArray screen = R"({"screens": [{"name": "Screen", "x": 0, "y": 0, "width": 1920, "height": 1080,
                                               "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})";
    if (!file.open(QIODevice::WriteOnly) || file.write(screen) != screen.size())
        return "offscreen";
    return "offscreen:configfile=" + QFile::encodeName(file.fileName());
}

} // namespace

int main(int argc, char** argv)
{
    // A home of its own keeps the user's libraries out of reach. It lies on the build's disk, as /tmp may be memory.
    const QTemporaryDir home(QFileInfo(argv[0]).absolutePath() + "/../bench-XXXXXX");
    if (!home.isValid())
        return EXIT_FAILURE;
    qputenv("TROVANE_HOME", QFile::encodeName(QDir::cleanPath(home.path())));
    qputenv("TROVANE_TEST_ROOT", qgetenv("TROVANE_HOME"));
    qputenv("QT_QPA_PLATFORM", offscreenPlatform(home.path()));
    qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:");
    const Application application(argc, argv);
    std::setlocale(LC_NUMERIC, "C");

    const Result<> outcome = bench::run();
    if (!outcome)
        logLine("The benchmark failed: %@", outcome.error().description);
    return outcome ? EXIT_SUCCESS : EXIT_FAILURE;
}
