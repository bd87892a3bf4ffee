#include "tests/support/TestMain.h"

#include "platform/Files.h"
#include "platform/Format.h"
#include "platform/Paths.h"
#include "platform/Process.h"
#include "platform/Volumes.h"
#include "tests/support/TestSupport.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <clocale>
#include <csignal>
#include <sched.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#include <sanitizer/common_interface_defs.h>
#define TROVANE_SANITIZED 1
#endif
#endif

namespace support {

namespace {

void isolateEnvironment(const QByteArray& root)
{
    qputenv("TROVANE_TEST_ROOT", root);
    qputenv("TROVANE_HOME", root + "/home");
    qputenv("TROVANE_PROGRAMS", PROGRAMS_FOLDER);
    qputenv("XDG_RUNTIME_DIR", root);
    qputenv("XDG_DATA_HOME", root + "/desktop-data"); // holds the trash
    qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:"); // never the developer's keyring, file manager or notifications
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=" + root + "/no-bus"); // nor announcements on a real network
    qputenv("LC_ALL", "C.UTF-8");
}

/// Every process of the test writes what a sanitizer finds into `folder`: this one, and those that it starts, which
/// inherit the options. A service's report would otherwise go to an output that nobody reads, and a service that
/// dies of a finding may do so unnoticed.
void sendReportsTo(const QByteArray& folder)
{
#ifdef TROVANE_SANITIZED
    const QByteArray path = folder + "/report";
    for (const char* variable : {"ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS", "TSAN_OPTIONS"}) {
        const QByteArray options = qgetenv(variable);
        qputenv(variable, options + (options.isEmpty() || options.endsWith(':') ? "" : ":") + "log_path=" + path);
    }
    // This process read its options as it started.
    __sanitizer_set_report_path(path.constData());
#else
    Q_UNUSED(folder);
#endif
}

/// Prints the reports that the test's processes wrote, and tells whether one of them is a finding.
bool printReports(const QString& folder)
{
    bool hasFinding = false;
    for (const QString& name : files::list(folder).valueOr({})) {
        const QByteArray report = files::read(folder + "/" + name).valueOr({});
        std::fprintf(stderr, "A sanitizer's report, from process %s:\n%s\n", qPrintable(paths::extension(name)),
                     report.constData());
        hasFinding = hasFinding || report.contains("ERROR: ") || report.contains("runtime error:") ||
                     report.contains("WARNING: ThreadSanitizer:");
    }
    return hasFinding;
}

/// A file system that a test mounts is seen by the test's own processes alone, and goes with them: another test's
/// programs on the same computer would otherwise take it for a disk or a card that was just attached.
void isolateMounts()
{
    if (::unshare(CLONE_NEWNS) == 0)
        ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr);
}

/// What a test that ended early left mounted in its folder, so that the folder can go.
void unmountBelow(const QString& root)
{
    QList<Volume> left = volumes::mounted();
    left.removeIf([&](const Volume& volume) { return !paths::isBelow(volume.mountPoint, root); });
    std::ranges::sort(left, std::greater(), [](const Volume& volume) { return volume.mountPoint.size(); });
    for (const Volume& volume : left)
        ::umount2(qPrintable(volume.mountPoint), MNT_DETACH);
}

bool isBeingDebugged()
{
    return !files::read("/proc/self/status").valueOr({}).contains("TracerPid:\t0\n");
}

[[noreturn]] void runTests(const std::function<std::unique_ptr<QCoreApplication>()>& makeApplication)
{
    const std::unique_ptr<QCoreApplication> application = makeApplication();
    std::setlocale(LC_NUMERIC, "C");
    processes::exitAtOnce(RUN_ALL_TESTS());
}

/// Orphans of the test become this process's children. Services end by themselves; what does not is killed.
void waitForOrphans()
{
    const QString childList = formatText("/proc/self/task/%d/children", ::getpid());
    for (const QDeadlineTimer patience(10s);;) {
        const pid_t ended = ::waitpid(-1, nullptr, WNOHANG);
        if (ended < 0)
            return;
        if (ended > 0)
            continue;
        if (patience.hasExpired()) {
            const QByteArray children = files::read(childList).valueOr({}).trimmed();
            if (children.isEmpty())
                return;
            for (const QByteArray& child : children.split(' '))
                ::kill(child.toInt(), SIGKILL);
        }
        std::this_thread::sleep_for(2ms);
    }
}

} // namespace

int testMain(int& argc, char** argv, const std::function<std::unique_ptr<QCoreApplication>()>& makeApplication)
{
    testing::InitGoogleMock(&argc, argv);
    char root[] = "/tmp/trovane-test-XXXXXX";
    if (!::mkdtemp(root))
        return EXIT_FAILURE;
    isolateEnvironment(root);
    isolateMounts();
    if (isBeingDebugged())
        runTests(makeApplication);

    ::prctl(PR_SET_CHILD_SUBREAPER, 1);
    const QByteArray reports = QByteArray(root) + "/sanitizer-reports";
    if (const Result<> made = files::makeFolder(reports); !made) {
        std::fprintf(stderr, "%s\n", qPrintable(made.error().description));
        files::discard(root);
        return EXIT_FAILURE;
    }
    const pid_t tests = ::fork();
    if (tests == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        sendReportsTo(reports);
        runTests(makeApplication);
    }
    int status = 0;
    for (pid_t ended = 0; ended != tests && (ended >= 0 || errno == EINTR);)
        ended = ::waitpid(-1, &status, 0);
    waitForOrphans();
    // A finding of any process fails the test, even one that the test never saw end.
    const bool hasFinding = printReports(reports);
    unmountBelow(root);
    files::discard(root);
    if (WIFSIGNALED(status))
        std::fprintf(stderr, "The test was ended by a signal: %s\n", ::strsignal(WTERMSIG(status)));
    if (hasFinding && WIFEXITED(status) && WEXITSTATUS(status) == EXIT_SUCCESS)
        return EXIT_FAILURE;
    return WIFEXITED(status) ? WEXITSTATUS(status) : EXIT_FAILURE;
}

} // namespace support
