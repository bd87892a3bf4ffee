#include "tests/support/TestMain.h"

#include "platform/Files.h"
#include "platform/Format.h"
#include "platform/Process.h"
#include "tests/support/TestSupport.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <clocale>
#include <csignal>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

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
    if (isBeingDebugged())
        runTests(makeApplication);

    ::prctl(PR_SET_CHILD_SUBREAPER, 1);
    const pid_t tests = ::fork();
    if (tests == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        runTests(makeApplication);
    }
    int status = 0;
    for (pid_t ended = 0; ended != tests && (ended >= 0 || errno == EINTR);)
        ended = ::waitpid(-1, &status, 0);
    waitForOrphans();
    files::discard(root);
    if (WIFSIGNALED(status))
        std::fprintf(stderr, "The test was ended by a signal: %s\n", ::strsignal(WTERMSIG(status)));
    return WIFEXITED(status) ? WEXITSTATUS(status) : EXIT_FAILURE;
}

} // namespace support
